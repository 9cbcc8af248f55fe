#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/touchpad_settings.h"
#include "protocol/touchpad_values.h"
#include "touchpadctl/setting_table.h"

namespace touchpadctl {

// The ranges the settings page keeps to. Levels are the sliders' 1 to 5 (the
// driver stores 0 to 4); a margin is in ten-thousandths of the pad, and the
// SmartArea stays at least a tenth of the pad on each axis.
inline constexpr int32_t kLowestLevel = touchpad_protocol::kLowestShownLevel;
inline constexpr int32_t kHighestLevel = touchpad_protocol::kHighestShownLevel;
using touchpad_protocol::kMarginScale;
using touchpad_protocol::kMostMarginsPerAxis;

struct SettingChange {
  const Setting* setting = nullptr;
  int32_t value = 0;  // as the driver stores it
};

// One value as given on the command line, as the driver stores it: on/off
// (yes/no, true/false, 1/0, in any case) for a switch, a whole level from 1
// to 5, a margin in the driver's units or in percent ("15%", "12.5%").
std::optional<int32_t> ParseSettingValue(SettingKind kind, std::string_view text);

// A setting's name (either, in any case) and its value as text.
using SettingPair = std::pair<std::string, std::string>;

// Every name known, none twice, every value in range. Fails with a Usage
// CommandFailure on the first that is not.
std::vector<SettingChange> ParseSettingPairs(std::span<const SettingPair> pairs);

// NAME VALUE pairs, every name known, none twice, every value in range.
// Fails with a Usage CommandFailure on the first that is not.
std::vector<SettingChange> ParseSettingChanges(std::span<const std::string> arguments);

// `current` with the changes made. Checks what depends on values the
// touchpad already holds (a margin beside its opposite) and fails with a
// Usage CommandFailure when the result would leave the page's range.
OrvaneTouchpad::UserData ApplySettingChanges(OrvaneTouchpad::UserData current, std::span<const SettingChange> changes);

}  // namespace touchpadctl
