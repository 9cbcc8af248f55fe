#pragma once

#include <gtkmm/adjustment.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scale.h>
#include <gtkmm/switch.h>

#include <string>
#include <vector>

#include "backends/gtk/widget_element.h"

namespace platform::gtk {

// Hands the keyboard focus on to the next control, as Tab would, when the
// widget holding it is about to be disabled: GTK would otherwise drop it.
void PassFocusOn(Gtk::Widget& widget);

template <class Interface>
class ControlElement : public WidgetElement<Interface> {
 public:
  using WidgetElement<Interface>::WidgetElement;
  bool IsEnabled() const override { return this->widget_.get_sensitive(); }
  // An insensitive GTK widget takes no pointer or keyboard input.
  void SetIsEnabled(bool enabled) override {
    if (!enabled) PassFocusOn(this->widget_);
    this->widget_.set_sensitive(enabled);
  }
};

// A Gtk::Scale. The adjustment raises value-changed synchronously and only
// when the value, clamped to the range, actually changes; setting it directly
// keeps the double exactly, where the scale itself would round to its digits.
// `stepTexts` are what assistive technology hears at each whole step from the
// lowest on; without them it hears the number. `help`, the line under its
// caption, follows the step's text in its description.
class SliderElement : public ControlElement<ui::Slider> {
 public:
  SliderElement(Gtk::Scale& scale, std::vector<std::string> stepTexts, std::string help);
  ~SliderElement() override;
  double Value() const override;
  void SetValue(double value) override;

 private:
  void ShowStepText();

  Glib::RefPtr<Gtk::Adjustment> adjustment_;
  std::vector<std::string> stepTexts_;
  std::string help_;
  sigc::connection valueChanged_;
};

// A Gtk::Switch; notify::active fires only when the state changes.
class ToggleSwitchElement : public ControlElement<ui::ToggleSwitch> {
 public:
  explicit ToggleSwitchElement(Gtk::Switch& toggle);
  ~ToggleSwitchElement() override;
  bool IsOn() const override;
  void SetIsOn(bool on) override;

 private:
  Gtk::Switch& switch_;
  sigc::connection activeChanged_;
};

// A Gtk::Button; clicked comes from the pointer and from the keyboard.
class ButtonElement : public ControlElement<ui::Button> {
 public:
  explicit ButtonElement(Gtk::Button& button);
  ~ButtonElement() override;

 private:
  sigc::connection clicked_;
};

// A Gtk::Label. Its text comes from the markup only.
class TextBlockElement : public WidgetElement<ui::TextBlock> {
 public:
  explicit TextBlockElement(Gtk::Label& label) : WidgetElement(label) {}
};

}  // namespace platform::gtk
