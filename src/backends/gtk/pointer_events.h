#pragma once

#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/widget.h>

#include "platform/ui/elements.h"

namespace platform::gtk {

// Where a pointer event happened: a point in one widget's coordinates, given
// on request relative to any element that lies in the same window.
class GtkPointerArgs : public ui::PointerRoutedEventArgs {
 public:
  GtkPointerArgs(Gtk::Widget& source, double x, double y) : source_(source), x_(x), y_(y) {}
  // Fails with kInvalidArgument for an element that is no GTK element or lies
  // in another window.
  ui::Point GetCurrentPoint(const ui::UIElement& relativeTo) const override;

 private:
  Gtk::Widget& source_;
  double x_, y_;
};

// Raises an element's PointerPressed, PointerMoved and PointerReleased from
// its widget, for every button, pen and touch alike. Presses and releases
// come from a drag gesture, so a release after any movement still arrives;
// GTK keeps sending a pressed pointer's moves and release to the widget it
// was pressed on.
class PointerEvents {
 public:
  PointerEvents(Gtk::Widget& widget, ui::UIElement& element);
  ~PointerEvents();
  PointerEvents(const PointerEvents&) = delete;
  PointerEvents& operator=(const PointerEvents&) = delete;

 private:
  Gtk::Widget& widget_;
  Glib::RefPtr<Gtk::GestureDrag> presses_;
  Glib::RefPtr<Gtk::EventControllerMotion> moves_;
};

}  // namespace platform::gtk
