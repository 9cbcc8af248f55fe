#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::linux_backend {

// The interface class the touchpad's driver publishes; its socket's file
// name carries this text.
inline constexpr std::string_view kTouchpadInterfaceClass = "{0535cf14-aba0-45a4-8317-e9176e7a4f70}";
inline constexpr std::string_view kDeviceDirectoryVariable = "ORVANE_TOUCHPAD_DEVICE_DIR";

// Where device sockets live: the override when set and not empty, else
// "orvane-touchpad" under the runtime directory; nothing when neither is set.
std::optional<std::string> DeviceDirectoryFrom(const char* overrideDir, const char* runtimeDir);
std::optional<std::string> DeviceDirectoryFromEnvironment();

}  // namespace platform::linux_backend
