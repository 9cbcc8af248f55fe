#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "backends/win32/touchpad_interface_class.h"

namespace orvane_testdriver {

// The touchpad's interface class, which the test device publishes.
inline constexpr GUID kTouchpadInterface = platform::win32::kTouchpadInterfaceClass;

// The hardware id of the root-enumerated test device; the INF matches it.
inline constexpr wchar_t kHardwareId[] = L"root\\orvane_touchpad_test";

// Creates the root device, installs the INF's driver on it and waits until
// the touchpad interface is present. An empty string on success, else what failed.
std::string InstallDevice(const std::wstring& infPath, DWORD waitMs);

// Removes every test device; the count removed, or -1 when one could not be.
int RemoveDevices();

// The paths of the touchpad interfaces present now, whoever publishes them.
std::vector<std::wstring> PresentInterfaces();

}  // namespace orvane_testdriver
