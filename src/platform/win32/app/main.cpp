// The Windows executable: installs the Win32 backends and runs the application.
#include "app/main.h"

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/device/in_memory_device_registry.h"
#include "platform/headless/device/in_memory_touchpad.h"
#include "platform/win32/dialog_markup_loader.h"
#include "platform/win32/interface_watcher.h"
#include "platform/win32/io_control_device.h"
#include "platform/win32/shell_launcher.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_application_backend.h"

namespace {
// The simulated touchpad's interface, named like a real one of its class.
constexpr char kSimulatedTouchpadId[] = "\\\\?\\ROOT#ORVANE_SIMULATED#0000#{0535cf14-aba0-45a4-8317-e9176e7a4f70}";

std::vector<std::string> Arguments() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; wide && i < count; ++i) arguments.push_back(platform::win32::Narrow(wide[i]));
  LocalFree(wide);
  return arguments;
}

// The in-memory touchpad in place of the driver: for a user without the
// device, and for the end-to-end tests under Wine.
std::shared_ptr<platform::headless::InMemoryTouchpad> UseSimulatedTouchpad() {
  using platform::headless::InMemoryTouchpad;
  // The factory values the emulator starts with: both levels 2, the
  // SmartArea on with 15 % margins, edits allowed, the touchpad on.
  InMemoryTouchpad::Values factory{};
  factory[InMemoryTouchpad::kPalmLevel] = 2;
  factory[InMemoryTouchpad::kStvLevel] = 2;
  factory[InMemoryTouchpad::kSmartAreaEnable] = 1;
  for (auto margin : {InMemoryTouchpad::kSmartAreaUp, InMemoryTouchpad::kSmartAreaDown,
                      InMemoryTouchpad::kSmartAreaLeft, InMemoryTouchpad::kSmartAreaRight})
    factory[margin] = 1500;
  factory[InMemoryTouchpad::kBiosTpStatus] = 1;
  factory[InMemoryTouchpad::kTPOnOff] = 1;
  auto touchpad = std::make_shared<InMemoryTouchpad>();
  touchpad->SetSettings(factory);
  touchpad->SetDefaults(factory);
  touchpad->SetUIFunctions(1, 0);  // reset to defaults supported
  auto registry = std::make_shared<platform::headless::InMemoryDeviceRegistry>();
  registry->Add(kSimulatedTouchpadId, touchpad);
  platform::SetCustomDeviceBackend(registry);
  platform::win32::InterfaceWatchFunctions present;
  present.presentInterfaces = [](const GUID&) {
    return std::vector<std::wstring>{platform::win32::Widen(kSimulatedTouchpadId)};
  };
  present.registerArrivals = [](HWND, const GUID&) { return HDEVNOTIFY{}; };
  present.unregisterArrivals = [](HDEVNOTIFY) {};
  platform::SetDeviceWatcherBackend(std::make_shared<platform::win32::InterfaceWatcherBackend>(present));
  return touchpad;
}

// What the simulated touchpad holds when the window closes, one value a line
// in the driver's order, for the end-to-end tests.
void WriteSettings(const platform::headless::InMemoryTouchpad& touchpad, const std::string& path) {
  std::ofstream out(std::filesystem::path(platform::win32::Widen(path)));
  for (int32_t value : touchpad.Settings()) out << value << '\n';
}

std::string OptionValue(const std::vector<std::string>& arguments, std::string_view name) {
  for (const auto& argument : arguments)
    if (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=')
      return argument.substr(name.size() + 1);
  return {};
}

// Returns what to run when the window has closed: the watch stops and
// requests still in flight are cancelled and finished while the page and its
// dispatcher live.
std::function<void()> UseTouchpadDriver() {
  auto devices = std::make_shared<platform::win32::IoControlDeviceBackend>();
  auto watchers = std::make_shared<platform::win32::InterfaceWatcherBackend>();
  platform::SetCustomDeviceBackend(devices);
  platform::SetDeviceWatcherBackend(watchers);
  return [devices, watchers] {
    watchers->StopAll(std::chrono::seconds(2));
    devices->CancelAndWait(std::chrono::seconds(2));
  };
}
}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const auto arguments = Arguments();
  // A failure that reaches this far ends the application quietly.
  try {
    // The shell's launch of the settings page wants a single-threaded apartment.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    platform::ui::SetMarkupLoader(std::make_shared<platform::win32::DialogMarkupLoader>());
    platform::ui::SetLauncherBackend(std::make_shared<platform::win32::ShellLauncher>());
    bool simulated = false;
    for (const auto& argument : arguments) simulated = simulated || argument == "--simulated-touchpad";
    const std::string report = OptionValue(arguments, "--simulated-touchpad-report");
    std::shared_ptr<platform::headless::InMemoryTouchpad> touchpad;
    std::function<void()> beforeTeardown;
    if (simulated)
      touchpad = UseSimulatedTouchpad();
    else
      beforeTeardown = UseTouchpadDriver();
    platform::ui::SetApplicationBackend(std::make_shared<platform::win32::Win32ApplicationBackend>(beforeTeardown));
    const int status = OrvaneTouchpad::Main(arguments);
    if (touchpad && !report.empty()) WriteSettings(*touchpad, report);
    return status;
  } catch (...) {
    return EXIT_FAILURE;
  }
}
