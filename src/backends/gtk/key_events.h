#pragma once

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/widget.h>

#include <optional>

#include "platform/ui/elements.h"

namespace platform::gtk {

// The key a GDK key value stands for, keypad keys included; nothing for keys
// the canvas does not report.
std::optional<ui::VirtualKey> VirtualKeyOf(unsigned keyval);

// Raises a canvas's KeyDown for its keys while its widget has the focus, each
// press and each repeat; a key its handlers leave unhandled goes on to the
// window (Tab and arrows then move the focus as usual).
class KeyEvents {
 public:
  KeyEvents(Gtk::Widget& widget, ui::Canvas& canvas);
  ~KeyEvents();
  KeyEvents(const KeyEvents&) = delete;
  KeyEvents& operator=(const KeyEvents&) = delete;

 private:
  Gtk::Widget& widget_;
  Glib::RefPtr<Gtk::EventControllerKey> keys_;
};

}  // namespace platform::gtk
