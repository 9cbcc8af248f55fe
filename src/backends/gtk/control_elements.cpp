#include "backends/gtk/control_elements.h"

#include <gtkmm/root.h>
#include <gtkmm/window.h>

#include <cmath>

#include "backends/gtk/accessible_description.h"
#include "backends/gtk/focus_order.h"

namespace platform::gtk {

void PassFocusOn(Gtk::Widget& widget) {
  if (!widget.has_focus()) return;
  auto* window = dynamic_cast<Gtk::Window*>(widget.get_root());
  // The user did not move it: they need to see where it went.
  if (window) window->set_focus_visible(true);
  if (auto* order = FocusOrder::Of(widget); order && order->MoveOn(widget, Gtk::DirectionType::TAB_FORWARD)) return;
  if (window) window->child_focus(Gtk::DirectionType::TAB_FORWARD);
}

SliderElement::SliderElement(Gtk::Scale& scale, std::vector<std::string> stepTexts, std::string help)
    : ControlElement(scale),
      adjustment_(scale.get_adjustment()),
      stepTexts_(std::move(stepTexts)),
      help_(std::move(help)) {
  valueChanged_ = adjustment_->signal_value_changed().connect([this] {
    ShowStepText();
    ValueChanged.Raise();
  });
  ShowStepText();
}

void SliderElement::ShowStepText() {
  const double step = std::round(adjustment_->get_value() - adjustment_->get_lower());
  if (!(step >= 0 && step < static_cast<double>(stepTexts_.size()))) return;
  const std::string& text = stepTexts_[static_cast<size_t>(step)];
  gtk_accessible_update_property(GTK_ACCESSIBLE(widget_.gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, text.c_str(), -1);
  // Orca 43 speaks neither the value text nor a value change of GTK 4.8: the
  // words go into the description, which it speaks on focus and on change.
  // The description is the help line's place too, so it comes with them.
  SetOwnDescription(widget_, text, help_);
}

SliderElement::~SliderElement() { valueChanged_.disconnect(); }

double SliderElement::Value() const { return adjustment_->get_value(); }

void SliderElement::SetValue(double value) { adjustment_->set_value(value); }

ToggleSwitchElement::ToggleSwitchElement(Gtk::Switch& toggle) : ControlElement(toggle), switch_(toggle) {
  activeChanged_ = switch_.property_active().signal_changed().connect([this] { Toggled.Raise(); });
}

ToggleSwitchElement::~ToggleSwitchElement() { activeChanged_.disconnect(); }

bool ToggleSwitchElement::IsOn() const { return switch_.get_active(); }

// GTK 4.8's switch ends a toggle still under way whenever it is set, to the
// same state too: the page showing a settings answer it read meanwhile
// would undo the user's key or click.
void ToggleSwitchElement::SetIsOn(bool on) {
  if (switch_.get_active() != on) switch_.set_active(on);
}

ButtonElement::ButtonElement(Gtk::Button& button) : ControlElement(button) {
  clicked_ = button.signal_clicked().connect([this] { Click.Raise(); });
}

ButtonElement::~ButtonElement() { clicked_.disconnect(); }

}  // namespace platform::gtk
