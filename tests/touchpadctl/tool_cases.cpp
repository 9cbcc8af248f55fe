/*
 * Runs a fixed table of tool invocations through callbacks supplied by the caller and joins the
 * results into one text record. RunAll sends a case's controls, runs the tool, and passes its
 * output through Recorded, which swaps the touchpad's identifier and the message texts for
 * placeholders. Records from different systems can then be compared as plain text. The touchpad's
 * state carries over from case to case, so the order of the table is part of the test.
 */
#include "tool_cases.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace tool_cases {
namespace {

using Json = nlohmann::json;

std::string Folded(std::string text) {
  // The cast keeps bytes above 127 from reaching tolower as negative numbers, which is undefined.
  // Each byte maps to one byte, so a position in the folded text is valid in the original too.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Windows spells a path in either case.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // An empty text is found at every position, so the loop below would insert forever.
  if (from.empty()) return text;
  const std::string key = Folded(from);
  // Folds again after each replacement because the positions have shifted, and goes on behind the
  // inserted text so that it is not searched itself.
  for (size_t at = Folded(text).find(key); at != std::string::npos; at = Folded(text).find(key, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Walks arrays and objects in depth and changes values in place. Only a member whose whole string
// equals the identifier becomes <id>; strings directly inside an array and the keys stay as they
// are.
void Elide(Json& json, const std::string& touchpadId) {
  if (json.is_array()) {
    for (Json& item : json) Elide(item, touchpadId);
    return;
  }
  if (!json.is_object()) return;
  for (auto& [key, value] : json.items()) {
    if (value.is_string() && (key == "message" || key == "error")) {
      value = "<text>";
    } else if (value.is_string() && Folded(value.get<std::string>()) == Folded(touchpadId)) {
      value = "<id>";
    } else {
      Elide(value, touchpadId);
    }
  }
}

std::string Recorded(const std::string& out, const std::string& touchpadId) {
  // With exceptions off, text that is not JSON comes back as a discarded value and is handled as
  // plain text.
  const Json json = Json::parse(out, nullptr, false);
  if (json.is_discarded()) return Replaced(out, touchpadId, "<id>");
  Json elided = json;
  Elide(elided, touchpadId);
  // Dumping the parsed value evens out spacing and key order, so only content can make two records
  // differ.
  return elided.dump(1) + "\n";
}

}  // namespace

const std::vector<Case>& Cases() {
  // Controls stay in force until another changes them: "bios lock" also covers the two cases after
  // it, which have no controls, up to "bios unlock" before the reset. Inserting or moving a case
  // can change the results of those behind it.
  static const std::vector<Case> cases = {
      {"from the factory settings", {"clear", "bios unlock", "touchpad on"}, {"reset"}},
      {"list", {}, {"list"}},
      {"list as JSON", {}, {"list", "--json"}},
      {"show", {}, {"show"}},
      {"show as JSON", {}, {"show", "--json"}},
      {"set two values", {}, {"set", "palm-rejection", "2", "SmartArea_Enable", "off"}},
      {"set, said", {}, {"set", "--verbose", "smartarea-left", "12.5%", "--json"}},
      {"show after the sets", {}, {"show", "--json", "--device", "touchpad0"}},
      {"a level out of range", {}, {"set", "palm-rejection", "6", "--json"}},
      {"an unknown setting", {}, {"set", "palm", "1"}},
      {"margins leaving too little", {}, {"set", "smartarea-top", "50%", "smartarea-bottom", "45%", "--json"}},
      {"an unknown touchpad", {}, {"show", "--device", "touchpad7", "--json"}},
      {"a locked BIOS refuses a write", {"bios lock"}, {"set", "sensitivity", "4", "--json"}},
      {"show of a locked BIOS", {}, {"show", "--json"}},
      {"the device command while locked", {}, {"command", "--verbose"}},
      {"reset", {"bios unlock"}, {"reset", "--json"}},
      {"show after the reset", {}, {"show", "--json"}},
      {"a failing read", {"fail get EIO"}, {"show", "--json"}},
      {"list of a touchpad that fails", {}, {"list", "--json"}},
      {"a hanging read with --timeout", {"clear", "hang get"}, {"show", "--timeout", "1", "--json"}},
      {"list of a hanging touchpad", {}, {"list", "--timeout", "1", "--json"}},
      {"no touchpad", {"clear", "unplug"}, {"show", "--json"}},
      {"list of none", {}, {"list", "--json"}},
      {"back", {"replug"}, {"list", "--json"}},
  };
  return cases;
}

std::string RunAll(const std::function<Outcome(const std::vector<std::string>& arguments)>& run,
                   const std::function<void(const std::string& line)>& control, const std::string& touchpadId) {
  std::string record;
  for (const Case& c : Cases()) {
    for (const std::string& line : c.controls) control(line);
    const Outcome outcome = run(c.arguments);
    record += "== " + c.name + ": exit " + std::to_string(outcome.exitStatus) + "\n";
    record += Recorded(outcome.out, touchpadId);
  }
  return record;
}

}  // namespace tool_cases
