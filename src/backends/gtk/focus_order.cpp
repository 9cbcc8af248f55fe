/*
 * Carries the keyboard focus through a fixed list of widgets. Attach ties a list to a scope
 * widget, whose key controller feeds Tab presses through OnKey to MoveOn. Of finds the list again
 * from a widget inside the scope, so that other code can call MoveOn as well.
 */
#include "backends/gtk/focus_order.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/root.h>

#include <utility>

namespace platform::gtk {
namespace {

constexpr char kDataKey[] = "orvane-focus-order";

bool Within(Gtk::Widget& widget, Gtk::Widget& item) { return &widget == &item || widget.is_ancestor(item); }

}  // namespace

FocusOrder::FocusOrder(Gtk::Widget& scope, std::vector<Gtk::Widget*> order)
    : scope_(scope), order_(std::move(order)), keys_(Gtk::EventControllerKey::create()) {
  // Before the focused control and the window see the key.
  keys_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys_->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) { return OnKey(keyval, state); }, false);
  scope_.add_controller(keys_);
}

void FocusOrder::Attach(Gtk::Widget& scope, std::vector<Gtk::Widget*> order) {
  auto* focusOrder = new FocusOrder(scope, std::move(order));
  // The scope's object data owns the order: it is deleted when the scope is finalized or another
  // order is attached to it, so scope_ stays valid for the order's life.
  g_object_set_data_full(G_OBJECT(scope.gobj()), kDataKey, focusOrder,
                         [](gpointer data) { delete static_cast<FocusOrder*>(data); });
}

FocusOrder* FocusOrder::Of(Gtk::Widget& widget) {
  // Starts at the widget itself, so the innermost order wins where scopes nest.
  for (Gtk::Widget* at = &widget; at; at = at->get_parent()) {
    if (auto* order = static_cast<FocusOrder*>(g_object_get_data(G_OBJECT(at->gobj()), kDataKey))) return order;
  }
  return nullptr;
}

bool FocusOrder::OnKey(guint keyval, Gdk::ModifierType state) {
  // Shift+Tab usually arrives as ISO_Left_Tab, not as Tab with Shift held.
  if (keyval != GDK_KEY_Tab && keyval != GDK_KEY_KP_Tab && keyval != GDK_KEY_ISO_Left_Tab) return false;
  if ((state & (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK)) != Gdk::ModifierType{}) return false;
  const bool back = keyval == GDK_KEY_ISO_Left_Tab || (state & Gdk::ModifierType::SHIFT_MASK) != Gdk::ModifierType{};
  auto* root = scope_.get_root();
  Gtk::Widget* focus = root ? root->get_focus() : nullptr;
  if (!focus) return false;
  return MoveOn(*focus, back ? Gtk::DirectionType::TAB_BACKWARD : Gtk::DirectionType::TAB_FORWARD);
}

bool FocusOrder::MoveOn(Gtk::Widget& from, Gtk::DirectionType direction) {
  const size_t count = order_.size();
  // The value count means "not found"; where listed widgets nest, the last match wins.
  size_t at = count;
  for (size_t i = 0; i < count; ++i) {
    if (Within(from, *order_[i])) at = i;
  }
  if (at == count) return false;
  // Inside a container first, such as from the banner to its button.
  if (&from != order_[at] && from.has_focus() && order_[at]->child_focus(direction)) return true;
  const bool back = direction == Gtk::DirectionType::TAB_BACKWARD;
  // Stops short of count, so the starting entry is not tried again. Adding count first keeps the
  // unsigned subtraction from wrapping: backward from 0 of 4, (0 + 4 - 1) % 4 gives 3.
  for (size_t step = 1; step < count; ++step) {
    Gtk::Widget& next = *order_[back ? (at + count - step) % count : (at + step) % count];
    if (next.is_drawable() && next.is_sensitive() && next.child_focus(direction)) return true;
  }
  return false;
}

}  // namespace platform::gtk
