/*
 * Turns a touchpad's reading into the text or the JSON that show prints. Both forms walk the same
 * settings table and take each value from the raw driver data, once for the current values and
 * once for the defaults. The conversion of a single stored value is kept apart from the layout, so
 * other code can print a value the same way. Nothing here talks to the device or keeps state
 * between calls.
 */
#include "touchpadctl/reading_report.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "touchpadctl/setting_changes.h"
#include "touchpadctl/setting_table.h"
#include "touchpadctl/text_format.h"
#include "touchpadctl/translations.h"

namespace touchpadctl {
namespace {

using OrvaneTouchpad::UserData;

// Pads with zeros to eight digits, so 5 gives 0x00000005. The longest result is ten characters and
// a NUL, which fits the buffer.
std::string Hex(uint32_t bits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", bits);
  return text;
}

std::string YesNo(bool value) { return value ? _("yes") : _("no"); }

// Values as `set` takes them, so a line can be copied into a command, a
// margin with its share of the pad.
std::string ValueText(const Setting& setting, const UserData& data) {
  // A margin of 1250 reads "1250 (12.5%)". Only the part before the bracket is the stored number.
  const int32_t value = ValueOf(setting, data);
  if (setting.kind == SettingKind::Margin) return std::to_string(value) + " (" + MarginPercent(value) + ")";
  return SettingValueText(setting, value);
}

// Pads to a width in characters, not bytes: labels may be translated.
std::string Padded(const std::string& text, size_t width) {
  const size_t length = Utf8Length(text);
  return text + std::string(length < width ? width - length : 0, ' ');
}

size_t Widest(const std::vector<std::string>& texts) {
  size_t widest = 0;
  for (const auto& text : texts) widest = std::max(widest, Utf8Length(text));
  return widest;
}

nlohmann::ordered_json JsonValue(const Setting& setting, const UserData& data) {
  return SettingValueJson(setting, ValueOf(setting, data));
}

// Builds an object, as the list holds pairs that start with a string. The keys keep the order in
// which they are added.
nlohmann::ordered_json JsonSetting(const Setting& setting, const TouchpadReading& reading) {
  nlohmann::ordered_json entry = {{"driver_name", setting.driverName},
                                  {"value", JsonValue(setting, reading.current)},
                                  {"default", JsonValue(setting, reading.defaults)}};
  // A level's value is the window's; what the driver holds is named apart.
  if (setting.kind == SettingKind::Level) {
    // A shown level of 3 has a driver_value of 2, since the two scales differ by one.
    entry["driver_value"] = ValueOf(setting, reading.current);
    entry["driver_default"] = ValueOf(setting, reading.defaults);
  }
  return entry;
}

}  // namespace

// Gives the plain value without the percentage that the table adds to margins. Any stored number
// other than 0 counts as on.
std::string SettingValueText(const Setting& setting, int32_t stored) {
  switch (setting.kind) {
    case SettingKind::Switch:
      return stored ? "on" : "off";
    case SettingKind::Level:
      return std::to_string(touchpad_protocol::ShownLevel(stored));
    case SettingKind::Margin:
      return std::to_string(stored);
  }
  return {};
}

nlohmann::ordered_json SettingValueJson(const Setting& setting, int32_t stored) {
  // A real JSON boolean, so scripts see true and not 1 or "on". ParseSavedSettings turns it back
  // into the word that set takes.
  if (setting.kind == SettingKind::Switch) return stored != 0;
  if (setting.kind == SettingKind::Level) return touchpad_protocol::ShownLevel(stored);
  return stored;
}

bool ResetSupported(const OrvaneTouchpad::UIFunctions& functions) { return (functions.TPUISupportFunction & 1U) != 0; }

// Works in whole numbers, so no rounding creeps in: 1250 splits into 12 and 50 and gives "12.5%",
// 1205 gives "12.05%", and 1500 has no remainder and gives "15%".
std::string MarginPercent(int32_t units) {
  // Widened before the sign is dropped, because the lowest 32-bit value has no positive
  // counterpart in 32 bits.
  const int64_t wide = units;
  const int64_t magnitude = wide < 0 ? -wide : wide;
  // The sign is written separately: -50 divided by 100 is 0, which would lose the minus of
  // "-0.5%".
  std::string text = (wide < 0 ? "-" : "") + std::to_string(magnitude / 100);
  if (const int64_t hundredths = magnitude % 100; hundredths != 0) {
    char decimals[4];
    std::snprintf(decimals, sizeof decimals, "%02d", static_cast<int>(hundredths));
    text += '.';
    // A second digit of 0 is dropped, so 50 becomes "5". A leading 0 stays, since 05 and 5 are
    // different shares.
    text += decimals[1] == '0' ? std::string(1, decimals[0]) : std::string(decimals);
  }
  return text + "%";
}

std::string ReadingText(const TouchpadReading& reading) {
  const std::vector<std::string> labels = {_("Touchpad on:"), _("BIOS allows edits:"), _("Reset supported:"),
                                           _("Feature bits:")};
  // Matched to the labels by index, so a line added to one list needs its partner at the same
  // place in the other.
  const std::vector<std::string> values = {YesNo(reading.current.TPOnOff), YesNo(reading.current.uBIOS_TP_Status),
                                           YesNo(ResetSupported(reading.functions)),
                                           "TPUISupportFunction " + Hex(reading.functions.TPUISupportFunction) +
                                               ", PSUITSupportFunction " + Hex(reading.functions.PSUITSupportFunction)};
  std::ostringstream out;
  out << reading.touchpad.name << " (" << reading.touchpad.id << ")\n";
  const size_t labelWidth = Widest(labels) + 1;
  for (size_t i = 0; i < labels.size(); ++i) out << Padded(labels[i], labelWidth) << values[i] << '\n';

  // The headings are the first row, so they count towards the column widths like any cell. Each
  // row needs as many cells as this one, because the loops below index by its length.
  std::vector<std::vector<std::string>> rows = {{_("Setting"), _("Driver name"), _("Value"), _("Default")}};
  for (const Setting& setting : Settings()) {
    rows.push_back({std::string(setting.name), std::string(setting.driverName), ValueText(setting, reading.current),
                    ValueText(setting, reading.defaults)});
  }
  std::vector<size_t> widths(rows.front().size(), 0);
  for (size_t column = 0; column < widths.size(); ++column) {
    std::vector<std::string> cells;
    for (const auto& row : rows) cells.push_back(row[column]);
    // The widest cell plus two spaces, which keeps neighbouring columns apart even where a cell
    // fills its column.
    widths[column] = Widest(cells) + 2;
  }
  out << '\n';
  for (const auto& row : rows) {
    std::string line;
    // The last cell is left out and written unpadded, so lines do not end in spaces.
    for (size_t column = 0; column + 1 < row.size(); ++column) line += Padded(row[column], widths[column]);
    out << line << row.back() << '\n';
  }
  out << '\n'
      << Format(_("Levels are shown from %1 to %2, as in the window; the driver stores the level minus %3."),
                kLowestLevel, kHighestLevel, touchpad_protocol::kShownLevelOffset)
      << '\n';
  return out.str();
}

std::string ReadingJson(const TouchpadReading& reading) {
  // Starts as an object, so that it would print as {} and not null with no settings. The ordered
  // type keeps the settings in table order.
  nlohmann::ordered_json settings = nlohmann::ordered_json::object();
  for (const Setting& setting : Settings()) {
    settings[std::string(setting.name)] = JsonSetting(setting, reading);
  }
  const nlohmann::ordered_json document = {{"device", {{"id", reading.touchpad.id}, {"name", reading.touchpad.name}}},
                                           {"touchpad_on", reading.current.TPOnOff},
                                           {"bios_allows_edits", reading.current.uBIOS_TP_Status},
                                           {"reset_supported", ResetSupported(reading.functions)},
                                           {"features",
                                            {{"TPUISupportFunction", reading.functions.TPUISupportFunction},
                                             {"PSUITSupportFunction", reading.functions.PSUITSupportFunction}}},
                                           {"settings", settings}};
  // Identifiers are file names, which need not be UTF-8.
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace touchpadctl
