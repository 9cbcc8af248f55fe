#include "backends/gtk/app_window.h"

#include <glibmm/main.h>
#include <gtk/gtk.h>

#include <utility>

#include "backends/gtk/pointer_cursor_names.h"
#include "backends/gtk/widget_element.h"
#include "platform/ui/page.h"

namespace platform::gtk {

void WindowCursor::SetPointerCursor(std::shared_ptr<ui::CoreCursor> cursor) {
  if (!cursor) return;
  const bool differs = cursor->Type() != cursor_->Type();
  cursor_ = std::move(cursor);
  if (differs) window_.set_cursor(CursorName(cursor_->Type()));
}

AppWindow::AppWindow(Gtk::Window& window, std::shared_ptr<Dispatcher> dispatcher)
    : window_(window), dispatcher_(std::move(dispatcher)), cursor_(std::make_shared<WindowCursor>(window)) {
  activeChanged_ = window_.property_is_active().signal_changed().connect([this] { OnActiveChanged(); });
}

AppWindow::~AppWindow() {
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

// Only a return counts: the first activation comes with the window itself.
void AppWindow::OnActiveChanged() {
  if (!window_.is_active()) {
    lostFocus_ = true;
    return;
  }
  if (!lostFocus_) return;
  lostFocus_ = false;
  Reactivated.Raise();
}

}  // namespace platform::gtk
