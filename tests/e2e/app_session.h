#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "emulator/device_model.h"
#include "emulator_process.h"
#include "page/main_page.h"

namespace e2e {

// The GTK widget behind one of the page's elements.
Gtk::Widget& WidgetOf(const platform::ui::UIElement& element);
bool IsOnScreen(const platform::ui::UIElement& element);

// The stored settings of the emulator, read from its state file.
std::optional<touchpad_emulator::WritableSettings> StoredSettings(const linux_test::EmulatorProcess& emulator);
void WriteStoredSettings(const linux_test::EmulatorProcess& emulator,
                         const touchpad_emulator::WritableSettings& settings);

// Another window takes the focus and gives it back to the page's window, as a
// user switching windows does.
void SwitchAwayAndBack(OrvaneTouchpad::MainPage& page);

// The real emulator in a folder of its own, and the application in this
// process, built as its executable builds it, talking to the emulator over
// its socket.
class AppSession {
 public:
  AppSession();
  ~AppSession();

  // Starts the emulator (with the settings stored beforehand, if given).
  void StartEmulator(std::optional<touchpad_emulator::WritableSettings> stored = std::nullopt);
  // Runs the application until `body` returns; `body` runs on the UI thread
  // once the page has shown the touchpad's settings, and waits by pumping the
  // main loop itself.
  void Run(const std::function<void(OrvaneTouchpad::MainPage&)>& body);
  // The same, but `body` runs as soon as the page is on screen, whether or
  // not it has found a touchpad and shown its settings.
  void RunFromStart(const std::function<void(OrvaneTouchpad::MainPage&)>& body);

  linux_test::EmulatorProcess& Emulator() { return *emulator_; }

 private:
  void Launch(bool waitForSettings, const std::function<void(OrvaneTouchpad::MainPage&)>& body);

  linux_test::TempFolder folder_;
  std::unique_ptr<linux_test::EmulatorProcess> emulator_;
};

}  // namespace e2e
