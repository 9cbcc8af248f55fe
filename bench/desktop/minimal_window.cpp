// The toolkit's own floor: a window built from a .ui file with the same kinds
// of widgets as the settings page, and nothing else.
#include <gtkmm/application.h>
#include <gtkmm/builder.h>
#include <gtkmm/window.h>

#include "shown_report.h"

int main() {
  auto application = Gtk::Application::create("org.orvane.TouchpadBenchMinimal");
  Gtk::Window* window = nullptr;
  application->signal_activate().connect([&] {
    auto builder = Gtk::Builder::create_from_file(ORVANE_MINIMAL_UI);
    window = builder->get_widget<Gtk::Window>("Window");
    application->add_window(*window);
    window->present();
    desktop_bench::ReportShownFrame(*window, [] { return true; });
  });
  return application->run();
}
