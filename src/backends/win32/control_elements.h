#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/win32/accessible_object.h"
#include "backends/win32/window_element.h"

namespace platform::win32 {

template <class Interface>
class ControlElement : public WindowElement<Interface> {
 public:
  using WindowElement<Interface>::WindowElement;
  bool IsEnabled() const override { return IsWindowEnabled(this->window_) != FALSE; }
  // A disabled window takes no pointer or keyboard input.
  void SetIsEnabled(bool enabled) override {
    if (!enabled) HandFocusOn(this->window_);
    EnableWindow(this->window_, enabled ? TRUE : FALSE);
  }
};

// The texts a slider gives assistive technology: its name and, from
// `levels` on, one text per position ("Level 3 of 5"), lowest first.
struct SliderTexts {
  unsigned name;
  unsigned levels;
};

// The trackbar position a reader's text asks for: a whole number from
// `minimum` to `maximum` ("4", "4.0"), or one of `levels` (the level texts,
// lowest first), as get_accValue gives it; nullopt for any other text.
std::optional<int> SliderPositionFromText(std::wstring_view text, int minimum, int maximum,
                                          const std::vector<std::wstring>& levels);

// A trackbar. Its range and marks come from the markup; the value is kept
// as the double code gave and shown rounded. In a right-to-left page it
// shares the frame's mirroring, so the value grows to the left. A reader
// sets it as a key would move it: the page hears of it as of the user's edit.
class SliderElement : public ControlElement<ui::Slider> {
 public:
  SliderElement(HWND trackbar, std::shared_ptr<PageLayout> layout, int minimum, int maximum, int tickFrequency,
                SliderTexts texts);
  double Value() const override { return value_; }
  void SetValue(double value) override;
  bool OnParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  AccessibleFacts Facts() const;
  bool TakeReaderValue(const std::wstring& text) const;

  int minimum_, maximum_;
  double value_;
  SliderTexts texts_;
  std::unique_ptr<AccessibleServer> accessible_;
};

// An owner-drawn switch: a button that flips on a click, Space or Enter.
// Assistive technology reads it as a check box named `name`, checked while on.
class ToggleSwitchElement : public ControlElement<ui::ToggleSwitch> {
 public:
  ToggleSwitchElement(HWND button, std::shared_ptr<PageLayout> layout, unsigned name);
  bool IsOn() const override { return on_; }
  void SetIsOn(bool on) override;
  bool OnParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void Draw(const DRAWITEMSTRUCT& item) const;
  bool on_ = false;
  std::unique_ptr<AccessibleServer> accessible_;
};

// A push button, or one drawn as a link (the related-settings links), which
// assistive technology reads as a link.
class ButtonElement : public ControlElement<ui::Button> {
 public:
  ButtonElement(HWND button, std::shared_ptr<PageLayout> layout, bool linkStyle);
  bool OnParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void DrawLink(const DRAWITEMSTRUCT& item) const;
  bool link_;
  std::unique_ptr<AccessibleServer> accessible_;
};

// A static text; dimmed (an opacity under 1), it takes the system's grey
// text colour, which High Contrast chooses to be read.
class TextBlockElement : public WindowElement<ui::TextBlock> {
 public:
  using WindowElement::WindowElement;
  bool OnParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

}  // namespace platform::win32
