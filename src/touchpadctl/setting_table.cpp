/*
 * Keeps one fixed table that ties a setting's two names to its field in UserData, and the lookups
 * over it. Callers find an entry by name or walk Settings(), then read or write the field through
 * the entry's member pointer with ValueOf and Assign. Entries are handed out as pointers into the
 * constant table, so they stay valid for the whole run and can be compared by address.
 */
#include "touchpadctl/setting_table.h"

#include <algorithm>
#include <array>

namespace touchpadctl {
namespace {

using OrvaneTouchpad::UserData;

// kOpposites refers to these rows by position, so moving or inserting a row means changing its
// indices too.
const std::array<Setting, 8> kSettings = {{
    {"touchpad", "TPOnOff", SettingKind::Switch, &UserData::TPOnOff},
    {"palm-rejection", "Palm_Level", SettingKind::Level, nullptr, &UserData::Palm_Level},
    {"sensitivity", "STV_Level", SettingKind::Level, nullptr, &UserData::STV_Level},
    {"smartarea", "SmartArea_Enable", SettingKind::Switch, &UserData::SmartArea_Enable},
    {"smartarea-top", "SmartArea_Up_range", SettingKind::Margin, nullptr, &UserData::SmartArea_Up_range},
    {"smartarea-bottom", "SmartArea_Down_range", SettingKind::Margin, nullptr, &UserData::SmartArea_Down_range},
    {"smartarea-left", "SmartArea_Left_range", SettingKind::Margin, nullptr, &UserData::SmartArea_Left_range},
    {"smartarea-right", "SmartArea_Right_range", SettingKind::Margin, nullptr, &UserData::SmartArea_Right_range},
}};

// Index pairs of opposite margins in kSettings.
constexpr std::array<std::array<size_t, 2>, 2> kOpposites = {{{4, 5}, {6, 7}}};

}  // namespace

std::span<const Setting> Settings() { return kSettings; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // The form with both end iterators also compares lengths, so "palm" does not match
  // "palm-rejection".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

const Setting* FindSetting(std::string_view name) {
  for (const Setting& setting : kSettings) {
    if (SameIgnoringCase(setting.name, name) || SameIgnoringCase(setting.driverName, name)) return &setting;
  }
  return nullptr;
}

int32_t ValueOf(const Setting& setting, const UserData& data) {
  return setting.flag ? (data.*setting.flag ? 1 : 0) : data.*setting.number;
}

void Assign(const Setting& setting, UserData& data, int32_t value) {
  if (setting.flag)
    data.*setting.flag = value != 0;
  else
    data.*setting.number = value;
}

// Matches by address, so the argument must be an entry of the table itself; a copy gives nullptr.
// The entry smartarea-top sits at index 4, so the pair {4, 5} yields smartarea-bottom.
const Setting* OppositeMargin(const Setting& setting) {
  for (const auto& [a, b] : kOpposites) {
    if (&setting == &kSettings[a]) return &kSettings[b];
    if (&setting == &kSettings[b]) return &kSettings[a];
  }
  return nullptr;
}

}  // namespace touchpadctl
