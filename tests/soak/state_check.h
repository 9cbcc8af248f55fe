#pragma once

#include <optional>
#include <string>

#include "device/touchpad_settings.h"
#include "emulator/device_model.h"

namespace soak {

using touchpad_emulator::WritableSettings;

// The state file as the emulator itself would load it at start.
struct StateOnDisk {
  bool present = false;
  std::optional<WritableSettings> settings;  // nothing when absent or refused
  std::string problem;                       // why the loader refused it
};
StateOnDisk ReadStateFile(const std::string& path);

// The eight values a write of `data` carries, in the state file's order.
WritableSettings WritableOf(const OrvaneTouchpad::UserData& data);
std::string Describe(const WritableSettings& settings);

// Asks the emulator at `socketPath` for its current settings with a plain
// read request; nothing when it does not answer.
std::optional<WritableSettings> ReadThroughSocket(const std::string& socketPath);

}  // namespace soak
