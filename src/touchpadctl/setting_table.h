#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "device/touchpad_settings.h"

namespace touchpadctl {

enum class SettingKind {
  Switch,  // on or off
  Level,   // a slider's level as the page shows it; the driver stores level - 1
  Margin,  // a SmartArea margin, in ten-thousandths of the pad
};

// One of the eight values a write carries, by the name people use and the
// driver's own. Exactly one of `flag` and `number` is set.
struct Setting {
  std::string_view name;
  std::string_view driverName;
  SettingKind kind;
  bool OrvaneTouchpad::UserData::*flag = nullptr;
  int32_t OrvaneTouchpad::UserData::*number = nullptr;
};

// In the order a write carries them.
std::span<const Setting> Settings();

// By either name, in any case ("Palm-Rejection", "palm_level").
const Setting* FindSetting(std::string_view name);

// ASCII only: "ON" is "on" in every locale (a Turkish one would not match
// "on" after lowering "I").
bool SameIgnoringCase(std::string_view a, std::string_view b);

// The value as the driver stores it (a level too: level - 1).
int32_t ValueOf(const Setting& setting, const OrvaneTouchpad::UserData& data);
void Assign(const Setting& setting, OrvaneTouchpad::UserData& data, int32_t value);

// The margin on the other side of the same axis (top and bottom, left and
// right); nothing for a setting that is no margin.
const Setting* OppositeMargin(const Setting& setting);

}  // namespace touchpadctl
