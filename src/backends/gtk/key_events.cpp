/*
 * Turns GTK key presses on a widget into a canvas's KeyDown event. VirtualKeyOf narrows the key
 * value to the keys reported, the controller's handler adds the modifiers and raises the event,
 * and the answer decides whether GTK passes the key on. Widget and canvas must both outlive the
 * KeyEvents object.
 */
#include "backends/gtk/key_events.h"

#include <gdk/gdkkeysyms.h>

namespace platform::gtk {

std::optional<ui::VirtualKey> VirtualKeyOf(unsigned keyval) {
  switch (keyval) {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return ui::VirtualKey::Left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return ui::VirtualKey::Right;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return ui::VirtualKey::Up;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return ui::VirtualKey::Down;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return ui::VirtualKey::Home;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return ui::VirtualKey::End;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return ui::VirtualKey::PageUp;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return ui::VirtualKey::PageDown;
    default:
      return std::nullopt;
  }
}

KeyEvents::KeyEvents(Gtk::Widget& widget, ui::Canvas& canvas)
    : widget_(widget), keys_(Gtk::EventControllerKey::create()) {
  keys_->signal_key_pressed().connect(
      [&canvas](guint keyval, guint, Gdk::ModifierType state) {
        const auto key = VirtualKeyOf(keyval);
        if (!key) return false;
        auto held = [state](Gdk::ModifierType bit) { return (state & bit) == bit; };
        ui::KeyRoutedEventArgs args{.key = *key,
                                    .shift = held(Gdk::ModifierType::SHIFT_MASK),
                                    .control = held(Gdk::ModifierType::CONTROL_MASK),
                                    .alt = held(Gdk::ModifierType::ALT_MASK)};
        // Raised before the return because handlers answer through args: handled set to true stops
        // the key here, false lets it travel on.
        canvas.KeyDown.Raise(args);
        return args.handled;
      },
      false);
  widget_.add_controller(keys_);
}

// The handler holds a reference to the canvas, so the controller must leave the widget before the
// canvas goes.
KeyEvents::~KeyEvents() { widget_.remove_controller(keys_); }

}  // namespace platform::gtk
