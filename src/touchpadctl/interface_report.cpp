/*
 * Formats touchpads and their events as tab-separated lines or as JSON. The JSON goes through
 * Dumped, which ends it with a newline: the list is indented over several lines, while each watch
 * event is one object on one line. Keys keep the order written here, as ordered_json does not sort
 * them.
 */
#include "touchpadctl/interface_report.h"

#include <nlohmann/json.hpp>

#include "touchpadctl/reading_report.h"
#include "touchpadctl/text_format.h"
#include "touchpadctl/translations.h"

namespace touchpadctl {
namespace {

using Json = nlohmann::ordered_json;

// Identifiers are file names, which need not be UTF-8.
std::string Dumped(const Json& json, int indent) {
  // A negative indent puts everything on one line. Without the replace handler, dump throws on
  // bytes that are not UTF-8.
  return json.dump(indent, ' ', false, Json::error_handler_t::replace) + "\n";
}

const char* EventWord(WatchEvent event) { return event == WatchEvent::Added ? "added" : "removed"; }

}  // namespace

std::string ListText(const std::vector<ListedTouchpad>& touchpads) {
  std::string text;
  for (const ListedTouchpad& listed : touchpads) {
    const std::string state = listed.failure ? Format(_("no answer: %1"), *listed.failure) : std::string(_("answers"));
    text += listed.touchpad.name + "\t" + listed.touchpad.id + "\t" + state + "\n";
  }
  return text;
}

std::string ListJson(const std::vector<ListedTouchpad>& touchpads) {
  // Made an array at once, so that an empty list prints [] and not null.
  Json list = Json::array();
  for (const ListedTouchpad& listed : touchpads) {
    Json entry = {{"id", listed.touchpad.id}, {"name", listed.touchpad.name}, {"answers", !listed.failure}};
    // The key exists only beside "answers": false, so a script must not expect it in each entry.
    if (listed.failure) entry["error"] = *listed.failure;
    list.push_back(entry);
  }
  return Dumped(list, 2);
}

std::string WatchLineText(WatchEvent event, const TouchpadInterface& touchpad) {
  return std::string(EventWord(event)) + "\t" + touchpad.name + "\t" + touchpad.id + "\n";
}

std::string WatchLineJson(WatchEvent event, const TouchpadInterface& touchpad) {
  return Dumped({{"event", EventWord(event)}, {"id", touchpad.id}, {"name", touchpad.name}}, -1);
}

std::string WatchChangeText(const TouchpadInterface& touchpad, const Setting& setting, int32_t value) {
  return "changed\t" + touchpad.name + "\t" + touchpad.id + "\t" + std::string(setting.name) + "\t" +
         SettingValueText(setting, value) + "\n";
}

std::string WatchChangeJson(const TouchpadInterface& touchpad, const Setting& setting, int32_t previous,
                            int32_t value) {
  // Both values go through SettingValueJson with the same setting, so they come out in the same
  // form and can be compared.
  return Dumped({{"event", "changed"},
                 {"id", touchpad.id},
                 {"name", touchpad.name},
                 {"setting", setting.name},
                 {"value", SettingValueJson(setting, value)},
                 {"previous", SettingValueJson(setting, previous)}},
                -1);
}

}  // namespace touchpadctl
