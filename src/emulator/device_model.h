/*
 * Describes the emulated touchpad's state and how its values are named and ordered. Two layouts
 * are in play: the eight values a write carries, held in current, and the eighteen a read returns,
 * held in factory and built by CurrentValues and DefaultValues. The name tables run parallel to
 * these arrays, so a name's position is the index of its value. The same setting can sit at
 * different positions in the two layouts, and an index from one must not be used in the other.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "protocol/touchpad_values.h"
#include "protocol/value_codec.h"
#include "protocol/write_rule.h"

namespace touchpad_emulator {

// The driver's layout of the eighteen values and of the eight a write carries.
using touchpad_protocol::kUserValueCount;
using touchpad_protocol::kWritableAnswerIndex;
using touchpad_protocol::kWritableCount;
using touchpad_protocol::UserValues;
using touchpad_protocol::WritableFrom;
using touchpad_protocol::WritableSettings;
// Position in the eighteen-value answer. Both read functions overwrite this entry, and the profile
// reader refuses its name under [Defaults].
inline constexpr size_t kBiosStatusIndex = touchpad_protocol::kBiosTpStatus;
// Also a position in the answer, not in a write: in WritableSettings the on/off value is at index
// 0, which is where SetTouchpadOn stores it.
inline constexpr size_t kTouchpadOnIndex = touchpad_protocol::kTPOnOff;

// The values' names in the state file and the control language.
inline constexpr std::array<std::string_view, kWritableCount> kWritableNames = {"TPOnOff",
                                                                                "Palm_Level",
                                                                                "STV_Level",
                                                                                "SmartArea_Enable",
                                                                                "SmartArea_Up_range",
                                                                                "SmartArea_Down_range",
                                                                                "SmartArea_Left_range",
                                                                                "SmartArea_Right_range"};
// The order is the meaning: counted from 0, Palm_Level is 0, uBIOS_TP_Status 14 and TPOnOff 16.
// Moving a name would send a profile's value to another entry. A name too many does not compile,
// but one too few leaves an empty name at the end without a warning.
inline constexpr std::array<std::string_view, kUserValueCount> kAnswerNames = {"Palm_Level",
                                                                               "STV_Level",
                                                                               "SmartArea_Enable",
                                                                               "SmartArea_Up_range",
                                                                               "SmartArea_Down_range",
                                                                               "SmartArea_Left_range",
                                                                               "SmartArea_Right_range",
                                                                               "UserFlag7",
                                                                               "UserValue8",
                                                                               "UserValue9",
                                                                               "UserFlag10",
                                                                               "UserFlag11",
                                                                               "UserFlag12",
                                                                               "UserFlag13",
                                                                               "uBIOS_TP_Status",
                                                                               "UserFlag15",
                                                                               "TPOnOff",
                                                                               "UserFlag17"};

// The emulated touchpad: what the user last wrote, and what its firmware
// and BIOS say.
struct DeviceModel {
  // Starts as zeros, which reads as touchpad off, until whoever builds the model fills it in.
  WritableSettings current{};
  // For the writable settings these entries show only in the defaults, since CurrentValues lays
  // current over them.
  UserValues factory{};  // factory defaults, carried values included
  uint32_t tpUISupportFunction = 1;
  uint32_t psUISupportFunction = 0;
  // Kept outside the arrays so that a control request can change it at run time and the next read
  // of either kind shows it, as 1 or 0.
  bool biosAllowsEdits = true;
};

// The answer to a read of the current settings or of the defaults.
UserValues CurrentValues(const DeviceModel& model);
// Does not look at current, so a write or an on/off switch leaves this answer as it was, while a
// BIOS lock changes it.
UserValues DefaultValues(const DeviceModel& model);

// What the model may hold (protocol/write_rule.h).
using touchpad_protocol::IsAcceptable;
using touchpad_protocol::kMarginScale;
using touchpad_protocol::kMaxLevel;

}  // namespace touchpad_emulator
