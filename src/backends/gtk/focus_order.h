#pragma once

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/widget.h>

#include <vector>

namespace platform::gtk {

// The keyboard's way through a page. GTK orders Tab by where widgets lie,
// and the page places everything in one cell with a pointer surface across
// it, so its order would follow the window's size. Tab and Shift+Tab go
// through `order` instead (into a container such as the banner and through
// its own children), around at the ends, past what is not usable. It lives
// as long as `scope`, which owns it.
class FocusOrder {
 public:
  static void Attach(Gtk::Widget& scope, std::vector<Gtk::Widget*> order);
  // The order `widget` lies in, if any.
  static FocusOrder* Of(Gtk::Widget& widget);

  // Moves the focus on from `from` (the focus or a widget around it), in
  // `direction`; false when `from` is in none of the order's widgets or
  // none other takes the focus.
  bool MoveOn(Gtk::Widget& from, Gtk::DirectionType direction);

 private:
  FocusOrder(Gtk::Widget& scope, std::vector<Gtk::Widget*> order);
  bool OnKey(guint keyval, Gdk::ModifierType state);

  Gtk::Widget& scope_;
  std::vector<Gtk::Widget*> order_;
  Glib::RefPtr<Gtk::EventControllerKey> keys_;
};

}  // namespace platform::gtk
