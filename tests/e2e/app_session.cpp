/*
 * Runs the real application inside the test process against an emulator process, and gives tests
 * access to its widgets and stored settings. Launch queues the test body as an idle callback and
 * then enters the application's main function, so the body runs within the live main loop and ends
 * it by quitting. Settings meant to be present from the start must be written before the emulator
 * starts.
 */
#include "app_session.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <cstdlib>
#include <fstream>

#include "app/main.h"
#include "backends/gtk/widget_element.h"
#include "device/touchpad_settings.h"
#include "emulator/state_file.h"
#include "entry/linux/desktop_backends.h"
#include "gtk_session.h"

namespace e2e {

Gtk::Widget& WidgetOf(const platform::ui::UIElement& element) {
  // The reference cast throws std::bad_cast if the element is not backed by a GTK widget.
  return dynamic_cast<const platform::gtk::WidgetHolder&>(element).GetWidget();
}

bool IsOnScreen(const platform::ui::UIElement& element) {
  auto& widget = WidgetOf(element);
  return widget.get_mapped() && widget.get_width() > 0;
}

std::optional<touchpad_emulator::WritableSettings> StoredSettings(const linux_test::EmulatorProcess& emulator) {
  if (!linux_test::PathExists(emulator.StatePath())) return std::nullopt;
  return touchpad_emulator::ParseStateFile(linux_test::ReadFile(emulator.StatePath())).settings;
}

void WriteStoredSettings(const linux_test::EmulatorProcess& emulator,
                         const touchpad_emulator::WritableSettings& settings) {
  const std::filesystem::path path = emulator.StatePath();
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // StartEmulator goes on to start the process.
  std::ofstream(path) << touchpad_emulator::FormatStateFile(settings);
}

void SwitchAwayAndBack(OrvaneTouchpad::MainPage& page) {
  auto* window = dynamic_cast<Gtk::Window*>(WidgetOf(*page.LayoutRoot).get_root());
  ASSERT_NE(window, nullptr);
  Gtk::Window other;
  other.set_default_size(100, 100);
  other.present();
  ASSERT_TRUE(gtk_test::PumpUntil([&] { return other.get_mapped(); }));
  gtk_test::FocusWindow(other);
  // Waiting for both changes makes sure the page's window really lost the focus before it gets it
  // back.
  ASSERT_TRUE(gtk_test::PumpUntil([&] { return other.is_active() && !window->is_active(); }));
  gtk_test::FocusWindow(*window);
  ASSERT_TRUE(gtk_test::PumpUntil([&] { return window->is_active(); }));
}

// The folder is declared before the emulator, so its path exists here and it outlives the emulator
// on destruction.
AppSession::AppSession() : emulator_(std::make_unique<linux_test::EmulatorProcess>(folder_.path)) {}

AppSession::~AppSession() = default;

void AppSession::StartEmulator(std::optional<touchpad_emulator::WritableSettings> stored) {
  if (stored) WriteStoredSettings(*emulator_, *stored);
  emulator_->Start();
}

void AppSession::Run(const std::function<void(OrvaneTouchpad::MainPage&)>& body) { Launch(true, body); }

void AppSession::RunFromStart(const std::function<void(OrvaneTouchpad::MainPage&)>& body) { Launch(false, body); }

void AppSession::Launch(bool waitForSettings, const std::function<void(OrvaneTouchpad::MainPage&)>& body) {
  ::setenv("ORVANE_TOUCHPAD_DEVICE_DIR", emulator_->DeviceDir().c_str(), 1);
  // The backends are installed once per process, however many sessions run in it.
  static const bool installed = [] {
    orvane_desktop::InstallDesktopBackends({ORVANE_MARKUP_DIR, ORVANE_LOCALE_DIR});
    return true;
  }();
  (void)installed;
  // These globals survive an earlier run; left alone, they could satisfy the wait below with the
  // old page.
  OrvaneTouchpad::TouchpadSettings = {};
  OrvaneTouchpad::MainPage::CurrentPage = nullptr;

  // Runs once the application has been launched into its loop.
  auto* scenario = new std::function<void()>([&body, waitForSettings] {
    using OrvaneTouchpad::MainPage;
    const bool shown = gtk_test::PumpUntil([waitForSettings] {
      return MainPage::CurrentPage && (OrvaneTouchpad::TouchpadSettings.PageReady || !waitForSettings) &&
             MainPage::CurrentPage->LayoutRoot && IsOnScreen(*MainPage::CurrentPage->LayoutRoot);
    });
    EXPECT_TRUE(shown) << "the page never showed the touchpad's settings";
    if (shown) body(*MainPage::CurrentPage);
    // Reached even if the page never showed or an ASSERT left the body early; without it Main
    // would keep looping.
    g_application_quit(g_application_get_default());
  });
  // GLib does not dispatch a source again while its callback runs, so pumping the loop inside the
  // body cannot start it twice.
  g_idle_add_full(
      G_PRIORITY_LOW,
      [](gpointer data) {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      scenario, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  EXPECT_EQ(OrvaneTouchpad::Main({"orvane-touchpad"}), 0);
}

}  // namespace e2e
