// The Windows executable: installs the Win32 backends and runs the application.
#include "app/main.h"

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <objbase.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/win32/app_window.h"
#include "backends/win32/dialog_markup_loader.h"
#include "backends/win32/interface_watcher.h"
#include "backends/win32/io_control_device.h"
#include "backends/win32/page_resources.h"
#include "backends/win32/page_text.h"
#include "backends/win32/shell_launcher.h"
#include "backends/win32/single_instance.h"
#include "backends/win32/wide_text.h"
#include "backends/win32/win32_application_backend.h"
#include "backends/win32/win32_failure.h"
#include "platform/failure.h"
#include "protocol/interface_class.h"
#include "protocol/touchpad_values.h"
#include "simulated_touchpad/in_memory_device_registry.h"
#include "simulated_touchpad/in_memory_touchpad.h"

namespace {
// The simulated touchpad's interface, named like a real one of its class.
constexpr char kSimulatedTouchpadId[] = "\\\\?\\ROOT#ORVANE_SIMULATED#0000#" ORVANE_TOUCHPAD_INTERFACE_CLASS;

// The C runtime has split the command line already; asking the shell to do
// it again would load the shell before the first window.
std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  for (int i = 0; __wargv && i < __argc; ++i) arguments.push_back(platform::win32::Narrow(__wargv[i]));
  return arguments;
}

// The in-memory touchpad in place of the driver: for a user without the
// device, and for the end-to-end tests under Wine.
std::shared_ptr<platform::simulated::InMemoryTouchpad> UseSimulatedTouchpad() {
  using platform::simulated::InMemoryTouchpad;
  auto touchpad = std::make_shared<InMemoryTouchpad>();
  touchpad->SetSettings(touchpad_protocol::kFactoryValues);
  touchpad->SetDefaults(touchpad_protocol::kFactoryValues);
  touchpad->SetUIFunctions(touchpad_protocol::kFactoryFeatureMasks.tpUISupportFunction,
                           touchpad_protocol::kFactoryFeatureMasks.psUISupportFunction);
  auto registry = std::make_shared<platform::simulated::InMemoryDeviceRegistry>();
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
void WriteSettings(const platform::simulated::InMemoryTouchpad& touchpad, const std::string& path) {
  std::ofstream out(std::filesystem::path(platform::win32::Widen(path)));
  for (int32_t value : touchpad.Settings()) out << value << '\n';
}

// A report that could not be written at the end would be lost unseen: the
// start fails instead, while there is still someone to tell.
void CheckReportWritable(const std::string& path) {
  HANDLE file = CreateFileW(platform::win32::Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    platform::ThrowFailure(platform::win32::FailureFromWin32Error(GetLastError()), "cannot write " + path);
  CloseHandle(file);
}

// There is no page yet to show a failure on: a message box says it.
void ShowStartFailure(int32_t code) {
  using platform::win32::PageText;
  const std::wstring text =
      PageText(ORVANE_START_FAILED_STRING) + L"\r\n\r\n" + platform::win32::Widen(platform::FailureText(code));
  MessageBoxW(nullptr, text.c_str(), PageText(ORVANE_STRING_BASE).c_str(), MB_OK | MB_ICONERROR);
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
  // A second page would overwrite the first one's settings with its own.
  if (platform::win32::ShowRunningWindow()) return EXIT_SUCCESS;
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
    if (!report.empty()) CheckReportWritable(report);
    std::shared_ptr<platform::simulated::InMemoryTouchpad> touchpad;
    std::function<void()> beforeTeardown;
    if (simulated)
      touchpad = UseSimulatedTouchpad();
    else
      beforeTeardown = UseTouchpadDriver();
    platform::ui::SetApplicationBackend(std::make_shared<platform::win32::Win32ApplicationBackend>(beforeTeardown));
    const int status = OrvaneTouchpad::Main(arguments);
    if (touchpad && !report.empty()) WriteSettings(*touchpad, report);
    return status;
  } catch (const platform::FailureException& failure) {
    ShowStartFailure(failure.Code());
  } catch (...) {
    ShowStartFailure(platform::failure::kGeneric);
  }
  return EXIT_FAILURE;
}
