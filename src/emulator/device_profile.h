#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "emulator/device_model.h"

namespace touchpad_emulator {

// What the emulated touchpad's firmware says about itself.
struct DeviceProfile {
  UserValues factory = DefaultFactoryValues();
  uint32_t tpUISupportFunction = touchpad_protocol::kFactoryFeatureMasks.tpUISupportFunction;
  uint32_t psUISupportFunction = touchpad_protocol::kFactoryFeatureMasks.psUISupportFunction;
  bool biosAllowsEdits = true;
  bool touchpadOn = true;  // false switches the touchpad off at start

  static UserValues DefaultFactoryValues();
};

struct DeviceProfileParse {
  std::optional<DeviceProfile> profile;
  std::string error;
};

// Reads a key file:
//   [Defaults]  any answer value by name (Palm_Level=2, UserFlag7=1, ...)
//   [Device]    TPUISupportFunction, PSUITSupportFunction (integers),
//               BIOSAllowsEdits, TouchpadOn (true/false)
// Keys left out keep their defaults; unknown keys are refused so a typo is
// noticed.
DeviceProfileParse ParseDeviceProfile(std::string_view keyFileText);

}  // namespace touchpad_emulator
