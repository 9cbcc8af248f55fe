/*
 * Formats one otd_status snapshot either as "name value" lines or as a JSON object. Both forms
 * take the value names from the emulator's table and the command names from kCommandNames, and
 * both use History to unroll the ring of recent commands. The snapshot is only read, so the two
 * can be called in any order.
 */
#include "testdriver/tool/status_text.h"

#include <array>
#include <string_view>

#include "emulator/device_model.h"

namespace orvane_testdriver {
namespace {

// Indexed by slot number, so the order must follow the driver's OTD_SLOT_ values. A new slot needs
// its name here: too few entries still compile and leave an empty name.
constexpr std::array<std::string_view, OTD_SLOT_COUNT> kCommandNames = {"set",      "get",       "device",
                                                                        "defaults", "functions", "unknown"};

// The latest commands, oldest first, comma-separated.
std::string History(const otd_status& status) {
  std::string text;
  const uint32_t count = status.received < OTD_HISTORY_LENGTH ? status.received : OTD_HISTORY_LENGTH;
  // received counts all requests, and its remainder is the place in the ring. With a length of 8,
  // say, and 10 received, i runs from 2 to 9 and reads places 2 to 7, then 0 and 1. count never
  // exceeds received, so the subtraction can't go below 0.
  for (uint32_t i = status.received - count; i != status.received; ++i) {
    if (!text.empty()) text += ',';
    const uint8_t slot = status.history[i % OTD_HISTORY_LENGTH];
    // A slot number out of range prints "?" instead of reading past the table.
    text += slot < OTD_SLOT_COUNT ? kCommandNames[slot] : "?";
  }
  return text;
}

}  // namespace

std::string StatusText(const otd_status& status) {
  std::string text;
  auto line = [&](std::string_view name, const std::string& value) {
    text += name;
    text += ' ';
    text += value;
    text += '\n';
  };
  line("plugged", status.plugged ? "yes" : "no");
  line("opens", status.fail_open ? "fail" : "allowed");
  line("bios", status.bios_allows_edits ? "unlocked" : "locked");
  line("rules", std::to_string(status.rules));
  // The emulator's names and the driver's values are matched by index alone, so both need the same
  // order.
  for (size_t i = 0; i < OTD_VALUE_COUNT; ++i)
    line(touchpad_emulator::kAnswerNames[i], std::to_string(status.current[i]));
  for (size_t i = 0; i < OTD_SLOT_COUNT; ++i)
    line("requests." + std::string(kCommandNames[i]), std::to_string(status.requests[i]));
  line("pending", std::to_string(status.pending));
  line("cancelled", std::to_string(status.cancelled));
  line("received", std::to_string(status.received));
  line("latest", History(status));
  line("creates", std::to_string(status.creates));
  line("closes", std::to_string(status.closes));
  return text;
}

std::string StatusJson(const otd_status& status) {
  std::string json = "{";
  // The value is inserted as it stands, so callers pass finished JSON and put the quotes round
  // strings themselves. A size of 1 means that only the brace is there, so the first member gets
  // no comma.
  auto member = [&](std::string_view name, const std::string& value) {
    if (json.size() > 1) json += ", ";
    json += '"';
    json += name;
    json += "\": ";
    json += value;
  };
  for (size_t i = 0; i < OTD_VALUE_COUNT; ++i)
    member(touchpad_emulator::kAnswerNames[i], std::to_string(status.current[i]));
  // The nested object is built apart, with its own comma rule, and closed when it is handed to
  // member.
  std::string requests = "{";
  for (size_t i = 0; i < OTD_SLOT_COUNT; ++i) {
    if (i) requests += ", ";
    requests += '"' + std::string(kCommandNames[i]) + "\": " + std::to_string(status.requests[i]);
  }
  member("requests", requests + "}");
  member("pending", std::to_string(status.pending));
  member("cancelled", std::to_string(status.cancelled));
  member("plugged", status.plugged ? "true" : "false");
  member("fail_open", status.fail_open ? "true" : "false");
  member("bios_allows_edits", status.bios_allows_edits ? "true" : "false");
  member("rules", std::to_string(status.rules));
  member("received", std::to_string(status.received));
  // History yields only command names, commas and "?", so nothing in it needs escaping.
  member("latest", "\"" + History(status) + "\"");
  member("creates", std::to_string(status.creates));
  member("closes", std::to_string(status.closes));
  return json + "}";
}

}  // namespace orvane_testdriver
