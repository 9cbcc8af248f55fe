// Touchpads on Windows: the present interfaces of the touchpad's class, as
// SetupAPI lists them, named in their paths' order.
#include <windows.h>
// After windows.h, which it needs.
#include <setupapi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/win32/interface_list.h"
#include "backends/win32/wide_text.h"
#include "backends/win32/win32_failure.h"
#include "platform/custom_device.h"
#include "protocol/touchpad_layout.h"
#include "touchpadctl/failure_text.h"
#include "touchpadctl/text_format.h"
#include "touchpadctl/touchpad_discovery.h"
#include "touchpadctl/translations.h"

namespace touchpadctl {
namespace {

// Asks SetupAPI for the interfaces of the touchpad's class that are present now, and returns their
// paths as UTF-8 in the order listed. An empty list is a normal result; only a failure to get the
// device set throws.
std::vector<std::string> PresentInterfacePaths() {
  const auto interfaceClass = platform::win32::InterfaceClassOfSelector(
      platform::CustomDevice::GetDeviceSelector(touchpad_protocol::kTouchpadInterfaceClass));
  const GUID guid = *interfaceClass;
  const HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) {
    throw CommandFailure(ExitStatus::Refused,
                         Format(_("cannot list the touchpads: %1"),
                                FailureText(FailedStep::Open, platform::win32::FailureFromWin32Error(GetLastError()))));
  }
  std::vector<std::string> paths;
  SP_DEVICE_INTERFACE_DATA entry{};
  // SetupAPI checks cbSize to tell the structure's version, so it must be set before the first
  // call.
  entry.cbSize = sizeof(entry);
  for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &guid, index, &entry); ++index) {
    DWORD size = 0;
    // Called without a buffer just to learn the size; it is expected to fail, so its result is not
    // looked at.
    SetupDiGetDeviceInterfaceDetailW(set, &entry, nullptr, 0, &size, nullptr);
    // Too small a size means the call gave nothing usable, and the entry is skipped.
    if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
    // DWORD-aligned, as the structure needs.
    std::vector<DWORD> storage((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    // The size was rounded up to whole DWORDs: 150 bytes give (150 + 3) / 4 = 38 of them, or 152
    // bytes.
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    // This is the size of the fixed structure, not of the storage with the path behind it.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    // One gone between the two calls is simply not there.
    if (SetupDiGetDeviceInterfaceDetailW(set, &entry, detail, size, nullptr, nullptr))
      paths.push_back(platform::win32::Narrow(detail->DevicePath));
  }
  SetupDiDestroyDeviceInfoList(set);
  return paths;
}

}  // namespace

// The listing is synchronous, so the wait is not used. Names come from an InterfaceNames built on
// the same paths, and the number in each name gives the order.
std::vector<TouchpadInterface> FindTouchpads(const LoopWait&) {
  const std::vector<std::string> paths = PresentInterfacePaths();
  InterfaceNames names(paths);
  std::vector<std::pair<int, TouchpadInterface>> numbered;
  for (const std::string& path : paths) {
    const std::string name = names.NameOf(path);
    // Takes the number from the first digit on, so "touchpad10" sorts as 10. A name must contain a
    // digit, or the substr call throws.
    numbered.push_back({std::stoi(name.substr(name.find_first_of("0123456789"))), {path, name}});
  }
  // In the names' order, touchpad2 before touchpad10.
  std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TouchpadInterface> found;
  for (auto& entry : numbered) found.push_back(std::move(entry.second));
  return found;
}

std::string NoTouchpadText() {
  return _("no touchpad found: the touchpad's driver is not installed, or its device is disabled");
}

// Compares ordinally with case ignored (the TRUE argument), independent of the user's locale; -1
// says that the strings end at their null.
bool SameInterface(const std::string& id, const std::string& other) {
  return CompareStringOrdinal(platform::win32::Widen(id).c_str(), -1, platform::win32::Widen(other).c_str(), -1,
                              TRUE) == CSTR_EQUAL;
}

// Built from the listing that FindTouchpads uses too, so the watch starts with names for the
// touchpads already present.
std::shared_ptr<InterfaceNames> NamesForWatch() { return std::make_shared<InterfaceNames>(PresentInterfacePaths()); }

}  // namespace touchpadctl
