/*
 * Adapts GTK's scale, switch and button to elements: each constructor connects a widget signal to
 * a lambda that raises the element's own event, while values are read from and written to the
 * widget or its adjustment directly. The lambdas capture this, so each destructor disconnects its
 * signal before the element is gone.
 */
#include "platform/gtk/control_elements.h"

namespace platform::gtk {

SliderElement::SliderElement(Gtk::Scale& scale) : ControlElement(scale), adjustment_(scale.get_adjustment()) {
  valueChanged_ = adjustment_->signal_value_changed().connect([this] { ValueChanged.Raise(); });
}

SliderElement::~SliderElement() { valueChanged_.disconnect(); }

double SliderElement::Value() const { return adjustment_->get_value(); }

// A value that differs from the current one raises ValueChanged here too, not just when the user
// drags.
void SliderElement::SetValue(double value) { adjustment_->set_value(value); }

ToggleSwitchElement::ToggleSwitchElement(Gtk::Switch& toggle) : ControlElement(toggle), switch_(toggle) {
  activeChanged_ = switch_.property_active().signal_changed().connect([this] { Toggled.Raise(); });
}

ToggleSwitchElement::~ToggleSwitchElement() { activeChanged_.disconnect(); }

bool ToggleSwitchElement::IsOn() const { return switch_.get_active(); }

void ToggleSwitchElement::SetIsOn(bool on) { switch_.set_active(on); }

ButtonElement::ButtonElement(Gtk::Button& button) : ControlElement(button) {
  clicked_ = button.signal_clicked().connect([this] { Click.Raise(); });
}

ButtonElement::~ButtonElement() { clicked_.disconnect(); }

}  // namespace platform::gtk
