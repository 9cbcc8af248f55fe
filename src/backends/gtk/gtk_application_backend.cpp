#include "backends/gtk/gtk_application_backend.h"

#include <glibmm/miscutils.h>
#include <gtkmm/application.h>
#include <gtkmm/applicationwindow.h>

#include <exception>
#include <memory>

#include "backends/glib/glib_dispatcher.h"
#include "backends/gtk/app_window.h"
#include "platform/ui/resource_context.h"

namespace platform::gtk {

std::string LocaleLayoutDirection() {
  return Gtk::Widget::get_default_direction() == Gtk::TextDirection::RTL ? "RTL" : "LTR";
}

namespace {
// The desktop's usual shortcuts: Ctrl+W closes the window, Ctrl+Q quits.
void AddWindowShortcuts(Gtk::Application& application) {
  application.add_action("quit", [&application] { application.quit(); });
  application.set_accel_for_action("app.quit", "<Control>q");
  application.set_accel_for_action("window.close", "<Control>w");
}
}  // namespace

void GtkApplicationBackend::Run(const std::function<std::shared_ptr<ui::Application>()>& create) {
  auto gtkApplication = Gtk::Application::create(id_);
  std::exception_ptr failure;
  auto fail = [&failure, &gtkApplication](std::exception_ptr error) {
    if (!failure) failure = std::move(error);
    gtkApplication->quit();
  };
  std::unique_ptr<Gtk::ApplicationWindow> gtkWindow;
  std::shared_ptr<ui::Application> application;

  gtkApplication->signal_startup().connect([&] {
    try {
      ui::SetCurrentViewQualifiers({{"LayoutDirection", LocaleLayoutDirection()}});
      // The page mirrors itself from the qualifier read above, element by
      // element, and keeps the pad's picture in the pad's own orientation.
      // Left to GTK, a right-to-left locale would flip every widget a second
      // time: the mirrored margins would land back on the left, and the
      // picture's left edge would be drawn as the pad's right.
      Gtk::Widget::set_default_direction(Gtk::TextDirection::LTR);
      gtkWindow = std::make_unique<Gtk::ApplicationWindow>(gtkApplication);
      gtkWindow->set_title(Glib::get_application_name());
      AddWindowShortcuts(*gtkApplication);
      auto dispatcher = std::make_shared<glib::GLibDispatcher>(fail);
      ui::SetCurrentWindow(std::make_shared<AppWindow>(*gtkWindow, dispatcher));
      application = create();
    } catch (...) {
      fail(std::current_exception());
    }
  });
  gtkApplication->signal_activate().connect([&] {
    try {
      if (application) application->OnLaunched({});
    } catch (...) {
      fail(std::current_exception());
    }
  });
  gtkApplication->run(0, nullptr);
  ui::SetCurrentWindow(nullptr);
  gtkWindow.reset();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace platform::gtk
