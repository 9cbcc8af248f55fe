#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/elements.h"
#include "platform/ui/status_banner.h"
#include "testing/headless/ui/journal.h"

namespace platform::headless {

// Where an element lies in the window, so pointer positions can be given
// relative to any element.
struct ElementBounds {
  ui::Point origin;
  double width = 0, height = 0;
  bool Contains(ui::Point windowPoint) const;
};

// What every headless element has, whatever its kind: a name and bounds.
class Placed {
 public:
  explicit Placed(std::string name) : name_(std::move(name)) {}
  virtual ~Placed() = default;
  const std::string& Name() const { return name_; }
  ElementBounds bounds;

 private:
  std::string name_;
};

// The state every headless element keeps. Each setter records itself in the
// journal, changed value or not: the journal is what code did.
template <class Base>
class HeadlessElement : public Base, public Placed {
 public:
  HeadlessElement(std::string name, std::shared_ptr<Journal> journal)
      : Placed(std::move(name)), journal_(std::move(journal)) {}

  double Opacity() const override { return opacity_; }
  void SetOpacity(double v) override { Store(opacity_, v, Property::Opacity, ChangeText(v)); }
  ui::Visibility GetVisibility() const override { return visibility_; }
  void SetVisibility(ui::Visibility v) override {
    Store(visibility_, v, Property::Visibility, v == ui::Visibility::Visible ? "Visible" : "Collapsed");
  }
  ui::FlowDirection GetFlowDirection() const override { return flow_; }
  void SetFlowDirection(ui::FlowDirection v) override {
    Store(flow_, v, Property::FlowDirection, v == ui::FlowDirection::LeftToRight ? "LeftToRight" : "RightToLeft");
  }
  ui::HorizontalAlignment GetHorizontalAlignment() const override { return alignment_; }
  void SetHorizontalAlignment(ui::HorizontalAlignment v) override {
    static constexpr const char* kNames[] = {"Left", "Center", "Right", "Stretch"};
    Store(alignment_, v, Property::HorizontalAlignment, kNames[static_cast<int>(v)]);
  }
  ui::Thickness Margin() const override { return margin_; }
  void SetMargin(ui::Thickness v) override {
    Store(margin_, v, Property::Margin,
          ChangeText(v.left) + "," + ChangeText(v.top) + "," + ChangeText(v.right) + "," + ChangeText(v.bottom));
  }
  double Width() const override { return width_; }
  void SetWidth(double v) override { Store(width_, v, Property::Width, ChangeText(v)); }
  double Height() const override { return height_; }
  void SetHeight(double v) override { Store(height_, v, Property::Height, ChangeText(v)); }
  double CanvasLeft() const override { return left_; }
  void SetCanvasLeft(double v) override { Store(left_, v, Property::CanvasLeft, ChangeText(v)); }
  double CanvasTop() const override { return top_; }
  void SetCanvasTop(double v) override { Store(top_, v, Property::CanvasTop, ChangeText(v)); }

 protected:
  template <class T>
  void Store(T& field, T value, Property property, std::string text) {
    field = value;
    Record(property, std::move(text));
  }
  void Record(Property property, std::string text) { journal_->Record({this->Name(), property, std::move(text)}); }

 private:
  std::shared_ptr<Journal> journal_;
  double opacity_ = 1.0;
  ui::Visibility visibility_ = ui::Visibility::Visible;
  ui::FlowDirection flow_ = ui::FlowDirection::LeftToRight;
  ui::HorizontalAlignment alignment_ = ui::HorizontalAlignment::Left;
  ui::Thickness margin_;
  double width_ = 0, height_ = 0, left_ = 0, top_ = 0;
};

// Whether a control takes user input: enabled and shown.
template <class Base>
class HeadlessControl : public HeadlessElement<Base> {
 public:
  using HeadlessElement<Base>::HeadlessElement;
  bool IsEnabled() const override { return enabled_; }
  void SetIsEnabled(bool v) override { this->Store(enabled_, v, Property::IsEnabled, ChangeText(v)); }
  bool TakesInput() const { return enabled_ && this->GetVisibility() == ui::Visibility::Visible; }

 private:
  bool enabled_ = true;
};

class HeadlessSlider : public HeadlessControl<ui::Slider> {
 public:
  HeadlessSlider(std::string name, std::shared_ptr<Journal> journal, double minimum, double maximum);
  double Value() const override { return value_; }
  // Coerced into the range; raises ValueChanged only when the value changes.
  void SetValue(double value) override;
  // The user drags the slider; returns whether the slider took it.
  bool UserDrag(double value);

 private:
  void Change(double value);
  double minimum_, maximum_, value_;
};

class HeadlessToggleSwitch : public HeadlessControl<ui::ToggleSwitch> {
 public:
  using HeadlessControl::HeadlessControl;
  bool IsOn() const override { return on_; }
  void SetIsOn(bool on) override;
  bool UserToggle();

 private:
  void Change(bool on);
  bool on_ = false;
};

class HeadlessButton : public HeadlessControl<ui::Button> {
 public:
  using HeadlessControl::HeadlessControl;
  bool UserClick();
};

// Keeps what it shows for tests to read; showing is not in the journal, which
// holds what code did to the sixteen elements of the design.
class HeadlessStatusBanner : public HeadlessElement<ui::StatusBanner> {
 public:
  using HeadlessElement::HeadlessElement;
  void Show(ui::BannerMessage message, const std::string& detail) override;
  void Hide() override;
  // What the banner shows now; nullopt while hidden.
  std::optional<ui::BannerMessage> Message() const { return message_; }
  const std::string& Detail() const { return detail_; }
  // Every message shown, oldest first.
  const std::vector<ui::BannerMessage>& Shown() const { return shown_; }
  // The user presses the banner's button; false when it shows none.
  bool UserClickAction();

 private:
  std::optional<ui::BannerMessage> message_;
  std::string detail_;
  std::vector<ui::BannerMessage> shown_;
};

using HeadlessTextBlock = HeadlessElement<ui::TextBlock>;
using HeadlessPanel = HeadlessElement<ui::Panel>;
// The pad's picture. The area it describes is kept outside the journal: it
// follows the rectangle, which the journal already shows.
class HeadlessCanvas : public HeadlessElement<ui::Canvas> {
 public:
  using HeadlessElement::HeadlessElement;
  void SetDescribedArea(ui::AreaPercentages area) override { area_ = area; }
  const ui::AreaPercentages& DescribedArea() const { return area_; }
  // The user presses a key with the picture focused; returns whether a
  // handler used it.
  bool UserKeyPress(ui::KeyRoutedEventArgs key);

 private:
  ui::AreaPercentages area_;
};
using HeadlessRectangle = HeadlessElement<ui::Rectangle>;

}  // namespace platform::headless
