#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace touchpad_emulator {

// The eighteen user-data values in the order the driver answers them.
inline constexpr size_t kUserValueCount = 18;
using UserValues = std::array<int32_t, kUserValueCount>;

inline constexpr size_t kBiosStatusIndex = 14;
inline constexpr size_t kTouchpadOnIndex = 16;

// The eight values a write carries, in the order it carries them.
inline constexpr size_t kWritableCount = 8;
using WritableSettings = std::array<int32_t, kWritableCount>;
inline constexpr std::array<std::string_view, kWritableCount> kWritableNames = {"TPOnOff",
                                                                                "Palm_Level",
                                                                                "STV_Level",
                                                                                "SmartArea_Enable",
                                                                                "SmartArea_Up_range",
                                                                                "SmartArea_Down_range",
                                                                                "SmartArea_Left_range",
                                                                                "SmartArea_Right_range"};
// Where each written value sits in an answer.
inline constexpr std::array<size_t, kWritableCount> kWritableAnswerIndex = {16, 0, 1, 2, 3, 4, 5, 6};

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
  WritableSettings current{};
  UserValues factory{};  // factory defaults, carried values included
  uint32_t tpUISupportFunction = 1;
  uint32_t psUISupportFunction = 0;
  bool biosAllowsEdits = true;
};

WritableSettings WritableFrom(const UserValues& values);
// The answer to a read of the current settings or of the defaults.
UserValues CurrentValues(const DeviceModel& model);
UserValues DefaultValues(const DeviceModel& model);

// Values a write may set: flags 0 or 1, levels 0 to kMaxLevel, margins 0 to
// 10000 with opposite margins together at most 10000 (the SmartArea keeps a
// non-negative size).
inline constexpr int32_t kMaxLevel = 100;
inline constexpr int32_t kMarginScale = 10000;
bool IsAcceptable(const WritableSettings& settings);

}  // namespace touchpad_emulator
