/*
 * Picks the socket directory from two candidate strings, treating null and empty alike as unset;
 * the environment variant merely supplies those strings.
 */
#include "protocol/linux/device_directory.h"

#include <cstdlib>

namespace touchpad_protocol {

std::optional<std::string> DeviceDirectoryFrom(const char* overrideDir, const char* runtimeDir) {
  if (overrideDir && *overrideDir) return std::string(overrideDir);
  if (runtimeDir && *runtimeDir) return std::string(runtimeDir) + "/orvane-touchpad";
  return std::nullopt;
}

std::optional<std::string> DeviceDirectoryFromEnvironment() {
  // getenv needs a terminated string, which a string_view does not promise, hence the temporary.
  return DeviceDirectoryFrom(std::getenv(std::string(kDeviceDirectoryVariable).c_str()),
                             std::getenv("XDG_RUNTIME_DIR"));
}

}  // namespace touchpad_protocol
