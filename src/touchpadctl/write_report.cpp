/*
 * Renders the report of a finished write, as translated lines for people or as one JSON object
 * whose keys stay untranslated. Both forms keep the order of the report's changes and end in a
 * newline.
 */
#include "touchpadctl/write_report.h"

#include <nlohmann/json.hpp>

#include "touchpadctl/reading_report.h"
#include "touchpadctl/text_format.h"
#include "touchpadctl/translations.h"

namespace touchpadctl {

std::string WriteReportText(const WriteReport& report) {
  const std::string& name = report.touchpad.name;
  // Tested before the empty list: a device command carries no changes either, and would otherwise
  // be reported as settings that already held their values.
  if (report.command == "command") return Format(_("%1: the device command was sent"), name) + "\n";
  if (report.changes.empty()) return Format(_("%1: every setting already held the value written"), name) + "\n";
  std::string text;
  for (const WriteReport::Change& change : report.changes) {
    const std::string value = SettingValueText(*change.setting, change.value);
    // A setting named by set or apply is listed even when its value was already held, hence
    // "stays".
    text += change.previous == change.value ? Format(_("%1: %2 stays %3"), name, change.setting->name, value)
                                            : Format(_("%1: %2 changed from %3 to %4"), name, change.setting->name,
                                                     SettingValueText(*change.setting, change.previous), value);
    text += "\n";
  }
  return text;
}

std::string WriteReportJson(const WriteReport& report) {
  // Made an array explicitly, so that a report without changes prints [] and not null.
  nlohmann::ordered_json changes = nlohmann::ordered_json::array();
  for (const WriteReport::Change& change : report.changes) {
    changes.push_back({{"setting", change.setting->name},
                       {"driver_name", change.setting->driverName},
                       {"previous", SettingValueJson(*change.setting, change.previous)},
                       {"value", SettingValueJson(*change.setting, change.value)}});
  }
  const nlohmann::ordered_json document = {{"device", {{"id", report.touchpad.id}, {"name", report.touchpad.name}}},
                                           {"command", report.command},
                                           {"changes", changes}};
  // Bytes that are not valid UTF-8, in a device name for instance, become U+FFFD; the default
  // handler would throw after the write was already done.
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace touchpadctl
