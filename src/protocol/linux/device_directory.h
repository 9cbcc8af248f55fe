#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/touchpad_layout.h"

namespace touchpad_protocol {

// A device socket's file name carries the interface class
// (kTouchpadInterfaceClass).
inline constexpr std::string_view kDeviceDirectoryVariable = "ORVANE_TOUCHPAD_DEVICE_DIR";

// Where device sockets live: the override when set and not empty, else
// "orvane-touchpad" under the runtime directory; nothing when neither is set.
std::optional<std::string> DeviceDirectoryFrom(const char* overrideDir, const char* runtimeDir);
std::optional<std::string> DeviceDirectoryFromEnvironment();

}  // namespace touchpad_protocol
