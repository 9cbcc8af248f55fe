#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "device/touchpad_settings.h"
#include "device/transfer_format.h"
#include "touchpadctl/setting_table.h"
#include "touchpadctl/touchpad_discovery.h"

namespace touchpadctl {

// Everything `show` reads from a touchpad.
struct TouchpadReading {
  TouchpadInterface touchpad;
  OrvaneTouchpad::UserData current;
  OrvaneTouchpad::UserData defaults;
  OrvaneTouchpad::UIFunctions functions;
};

// A value the driver stores as `set` and `show --json` give it: on or off,
// a level from 1 to 5, a margin in ten-thousandths. What `apply` reads back.
std::string SettingValueText(const Setting& setting, int32_t stored);
nlohmann::ordered_json SettingValueJson(const Setting& setting, int32_t stored);

// Bit 0 of TPUISupportFunction, as the page reads it.
bool ResetSupported(const OrvaneTouchpad::UIFunctions& functions);

// "1500" -> "15%", "1250" -> "12.5%": a margin as a share of the pad.
std::string MarginPercent(int32_t units);

// For people: labelled lines and a table of the settings beside their
// defaults. Labels follow the user's language; names and values do not.
std::string ReadingText(const TouchpadReading& reading);

// For scripts: one JSON object whose keys never change or follow a language.
std::string ReadingJson(const TouchpadReading& reading);

}  // namespace touchpadctl
