/*
 * Gives the headless controls their behaviour for changes made by code and by the user. Setters
 * write to the journal first and then change the value; the User methods leave the journal alone.
 * For the slider and the switch both paths meet in Change, which raises the event only when the
 * stored value differs.
 */
#include "testing/headless/ui/elements.h"

#include <algorithm>

namespace platform::headless {

bool ElementBounds::Contains(ui::Point p) const {
  // All four edges count as inside, so an element of zero size still contains its origin.
  return p.x >= origin.x && p.y >= origin.y && p.x <= origin.x + width && p.y <= origin.y + height;
}

HeadlessSlider::HeadlessSlider(std::string name, std::shared_ptr<Journal> journal, double minimum, double maximum)
    : HeadlessControl(std::move(name), std::move(journal)), minimum_(minimum), maximum_(maximum), value_(minimum) {}

void HeadlessSlider::SetValue(double value) {
  // The journal gets the value asked for, before clamping: with a range of 1 to 5, SetValue(9)
  // records "9" but stores 5.
  Record(Property::Value, ChangeText(value));
  Change(value);
}

bool HeadlessSlider::UserDrag(double value) {
  if (!TakesInput()) return false;
  Change(value);
  return true;
}

void HeadlessSlider::Change(double value) {
  double coerced = std::clamp(value, minimum_, maximum_);
  // Compared after clamping, so a drag beyond the maximum raises nothing when the slider is
  // already there, though UserDrag still returns true.
  if (coerced == value_) return;
  value_ = coerced;
  ValueChanged.Raise();
}

void HeadlessToggleSwitch::SetIsOn(bool on) {
  Record(Property::IsOn, ChangeText(on));
  Change(on);
}

bool HeadlessToggleSwitch::UserToggle() {
  if (!TakesInput()) return false;
  Change(!on_);
  return true;
}

void HeadlessToggleSwitch::Change(bool on) {
  if (on == on_) return;
  on_ = on;
  Toggled.Raise();
}

bool HeadlessButton::UserClick() {
  if (!TakesInput()) return false;
  Click.Raise();
  return true;
}

void HeadlessStatusBanner::Show(ui::BannerMessage message, const std::string& detail) {
  message_ = message;
  detail_ = detail;
  shown_.push_back(message);
}

void HeadlessStatusBanner::Hide() {
  message_.reset();
  detail_.clear();
}

bool HeadlessStatusBanner::UserClickAction() {
  if (!message_ || ui::ActionOf(*message_) == ui::BannerAction::None) return false;
  ActionClick.Raise();
  return true;
}

bool HeadlessCanvas::UserKeyPress(ui::KeyRoutedEventArgs key) {
  // Cleared first, so that a flag left set by the caller is not taken for a handler's answer.
  key.handled = false;
  KeyDown.Raise(key);
  return key.handled;
}

}  // namespace platform::headless
