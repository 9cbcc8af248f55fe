/*
 * Reads settings back from JSON that show printed or a person wrote. Each entry is reduced to a
 * name and the words set would take, and the pairs then go through the same checks as the command
 * line. Names, ranges and repeats are therefore judged in one place, not here.
 */
#include "touchpadctl/saved_settings.h"

#include <nlohmann/json.hpp>
#include <string>

#include "touchpadctl/exit_status.h"
#include "touchpadctl/text_format.h"
#include "touchpadctl/translations.h"

namespace touchpadctl {
namespace {

using Json = nlohmann::json;

// The value in the words set takes, for set's checks and messages.
std::string ValueWords(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? "on" : "off";
  if (value.is_string()) return value.get<std::string>();
  // The number 1500 becomes "1500". A null or a list also becomes text, which the later check then
  // refuses as a value.
  return value.dump();
}

}  // namespace

std::vector<SettingChange> ParseSavedSettings(std::string_view text, std::string_view fileName) {
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::exception& error) {
    throw CommandFailure(ExitStatus::Usage,
                         Format(_("%1 is not JSON as show --json prints it: %2"), fileName, error.what()));
  }
  const Json* settings = document.is_object() && document.contains("settings") ? &document["settings"] : nullptr;
  if (!settings || !settings->is_object() || settings->empty()) {
    throw CommandFailure(ExitStatus::Usage,
                         Format(_("%1 holds no settings: show --json prints them under \"settings\""), fileName));
  }
  std::vector<SettingPair> pairs;
  for (const auto& [name, entry] : settings->items()) {
    // An object without "value" stands for itself: its JSON text is passed on and refused, with
    // the setting's name in the message.
    const Json& value = entry.is_object() && entry.contains("value") ? entry["value"] : entry;
    pairs.push_back({name, ValueWords(value)});
  }
  return ParseSettingPairs(pairs);
}

}  // namespace touchpadctl
