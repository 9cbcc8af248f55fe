#include "backends/gtk/app_window.h"

#include <glibmm/main.h>
#include <gtk/gtk.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>

#include <utility>

#include "backends/gtk/accessible_description.h"
#include "backends/gtk/pointer_cursor_names.h"
#include "backends/gtk/widget_element.h"
#include "platform/ui/page.h"

namespace platform::gtk {
namespace {
// Long enough for Orca to have taken the focus in the window.
constexpr unsigned kTitleAfter = 600;  // ms
}  // namespace

void WindowCursor::SetPointerCursor(std::shared_ptr<ui::CoreCursor> cursor) {
  if (!cursor) return;
  const bool differs = cursor->Type() != cursor_->Type();
  cursor_ = std::move(cursor);
  if (differs) window_.set_cursor(CursorName(cursor_->Type()));
}

AppWindow::AppWindow(Gtk::Window& window, std::shared_ptr<Dispatcher> dispatcher)
    : window_(window), dispatcher_(std::move(dispatcher)), cursor_(std::make_shared<WindowCursor>(window)) {
  activeChanged_ = window_.property_is_active().signal_changed().connect([this] { OnActiveChanged(); });
  KeepFocusVisible();
  FollowFocusChanges(window_);
}

AppWindow::~AppWindow() {
  titleAgain_.disconnect();
  focusVisibleChanged_.disconnect();
  firstShowing_.disconnect();
  activeChanged_.disconnect();
  if (frame_) frame_->Navigated.Remove(navigated_);
}

void AppWindow::SetContent(ObjectPtr content) {
  if (frame_) frame_->Navigated.Remove(navigated_);
  content_ = std::move(content);
  frame_ = std::dynamic_pointer_cast<ui::Frame>(content_);
  if (frame_) {
    navigated_ = frame_->Navigated.Add([this] { Show(frame_->Content()); });
    Show(frame_->Content());
  } else {
    Show(content_);
  }
}

void AppWindow::Show(const ObjectPtr& content) {
  std::shared_ptr<ui::UIElement> element = std::dynamic_pointer_cast<ui::UIElement>(content);
  if (auto page = std::dynamic_pointer_cast<ui::Page>(content)) element = page->Content();
  auto* holder = dynamic_cast<WidgetHolder*>(element.get());
  if (holder) {
    window_.set_child(holder->GetWidget());
  } else {
    window_.unset_child();
  }
}

void AppWindow::Activate() {
  if (presented_ || contentReady_) return Present();
  if (!firstShowing_.connected()) {
    firstShowing_ = Glib::signal_timeout().connect(
        [this] {
          Present();
          return false;
        },
        static_cast<unsigned>(ui::kFirstShowingWait.count()));
  }
}

void AppWindow::ContentReady() {
  contentReady_ = true;
  if (firstShowing_.connected()) Present();
}

void AppWindow::Present() {
  firstShowing_.disconnect();
  presented_ = true;
  window_.present();
}

bool AppWindow::IsShown() const {
  if (!window_.get_visible()) return false;
  // The C call: the surface's C++ wrapper need not carry the toplevel interface.
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_.gobj()));
  return !surface || !GDK_IS_TOPLEVEL(surface) ||
         (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED) == 0;
}

// GTK 4.8 hides the focus ring while the focus stays where it was (a
// while after the last key, or when a control the user is on changes): a
// keyboard user who waits for the touchpad, or reads a banner, loses their
// place. Once a key is pressed the ring stays until the pointer is used.
void AppWindow::KeepFocusVisible() {
  auto keys = Gtk::EventControllerKey::create();
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(
      [this](guint, guint, Gdk::ModifierType) {
        keyboardLast_ = true;
        // Also for a key the focused control takes (an arrow on a slider):
        // GTK shows the ring only for a key that moves the focus.
        if (!window_.get_focus_visible()) window_.set_focus_visible(true);
        return false;
      },
      false);
  window_.add_controller(keys);
  auto clicks = Gtk::GestureClick::create();
  clicks->set_button(0);
  clicks->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  clicks->signal_pressed().connect([this](int, double, double) { keyboardLast_ = false; });
  window_.add_controller(clicks);
  focusVisibleChanged_ = window_.property_focus_visible().signal_changed().connect([this] {
    if (keyboardLast_ && !window_.get_focus_visible()) window_.set_focus_visible(true);
  });
}

// Orca 43 says nothing of a GTK 4.8 window's title when the window becomes
// active, but it says a new name of the window it is in. The same title
// again, once Orca has taken the window's focus, makes it say the title; it
// says the same name only once, so a later return stays quiet.
void AppWindow::SayTitleSoon() {
  titleAgain_.disconnect();
  titleAgain_ = Glib::signal_timeout().connect(
      [this] {
        if (window_.is_active()) window_.set_title(window_.get_title());
        return false;
      },
      kTitleAfter);
}

// Only a return counts: the first activation comes with the window itself.
void AppWindow::OnActiveChanged() {
  if (!window_.is_active()) {
    lostFocus_ = true;
    return;
  }
  SayTitleSoon();
  if (!lostFocus_) return;
  lostFocus_ = false;
  Reactivated.Raise();
}

}  // namespace platform::gtk
