/*
 * Turns GTK controller signals on a widget into the element's pointer events. Each event carries
 * its point in the widget's own coordinates, translated only when a handler asks for it relative
 * to another element.
 */
#include "backends/gtk/pointer_events.h"

#include "backends/gtk/widget_element.h"
#include "platform/failure.h"

namespace platform::gtk {

ui::Point GtkPointerArgs::GetCurrentPoint(const ui::UIElement& relativeTo) const {
  const auto* holder = dynamic_cast<const WidgetHolder*>(&relativeTo);
  if (!holder) ThrowFailure(failure::kInvalidArgument, "not a GTK element");
  double x = 0, y = 0;
  if (!source_.translate_coordinates(holder->GetWidget(), x_, y_, x, y)) {
    ThrowFailure(failure::kInvalidArgument, "the element is not in the pointer's window");
  }
  return {static_cast<float>(x), static_cast<float>(y)};
}

PointerEvents::PointerEvents(Gtk::Widget& widget, ui::UIElement& element)
    : widget_(widget), presses_(Gtk::GestureDrag::create()), moves_(Gtk::EventControllerMotion::create()) {
  // Button 0 means any button; a GTK gesture would otherwise take only the primary one.
  presses_->set_button(0);
  presses_->signal_drag_begin().connect(
      [&widget, &element](double x, double y) { element.PointerPressed.Raise(GtkPointerArgs(widget, x, y)); });
  // The signal gives the offset from the press, not a position: a press at (10, 20) that ends with
  // offset (5, -3) is released at (15, 17).
  presses_->signal_drag_end().connect([this, &widget, &element](double dx, double dy) {
    double x = 0, y = 0;
    presses_->get_start_point(x, y);
    element.PointerReleased.Raise(GtkPointerArgs(widget, x + dx, y + dy));
  });
  moves_->signal_motion().connect(
      [&widget, &element](double x, double y) { element.PointerMoved.Raise(GtkPointerArgs(widget, x, y)); });
  widget_.add_controller(presses_);
  widget_.add_controller(moves_);
}

// The handlers capture plain references, so the controllers leave the widget here, while it must
// still exist.
PointerEvents::~PointerEvents() {
  widget_.remove_controller(presses_);
  widget_.remove_controller(moves_);
}

}  // namespace platform::gtk
