/*
 * Turns one line of the control language into a ControlRequest or an error text for its sender.
 * ParseControlLine splits the line into words, and the first word picks the form: a bare verb, a
 * two-way switch or a rule, with the number of words checked for each. Results are built by Refuse
 * and Accept, so either request or error is filled, not both. Nothing is carried out or stored
 * here.
 */
#include "emulator/control_command.h"

#include <cerrno>
#include <charconv>
#include <utility>
#include <vector>

namespace touchpad_emulator {
namespace {

using Verb = ControlRequest::Verb;

// The words are views into `line`, which must outlive them. A carriage return separates words too,
// so "fail  get EIO\r" gives fail, get and EIO.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') ++at;
    // Trailing blanks leave start at the end of the line; the test keeps that from adding an empty
    // word.
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

std::optional<unsigned> ParseUnsigned(std::string_view text, unsigned max) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "12ms" yields 12 with end short
  // of the text and is refused. A number too large for unsigned gives an error instead of
  // wrapping; max itself is accepted.
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || value > max) return std::nullopt;
  return value;
}

// The errno values worth naming in a test; any other is given by number.
std::optional<int> ParseErrno(std::string_view text) {
  static constexpr std::pair<std::string_view, int> kNames[] = {
      {"EPERM", EPERM},         {"ENOENT", ENOENT},  {"EIO", EIO},       {"ENXIO", ENXIO},
      {"EAGAIN", EAGAIN},       {"ENOMEM", ENOMEM},  {"EACCES", EACCES}, {"EBUSY", EBUSY},
      {"ENODEV", ENODEV},       {"EINVAL", EINVAL},  {"ENOTTY", ENOTTY}, {"EPROTO", EPROTO},
      {"ETIMEDOUT", ETIMEDOUT}, {"ENOTSUP", ENOTSUP}};
  for (const auto& [name, value] : kNames) {
    if (text == name) return value;
  }
  constexpr unsigned kLargestErrno = 4095;
  const auto number = ParseUnsigned(text, kLargestErrno);
  // Status 0 means success in an answer, so a fail rule cannot use it.
  if (!number || *number == 0) return std::nullopt;
  return static_cast<int>(*number);
}

std::optional<Command> ParseCommandName(std::string_view word) {
  static constexpr std::pair<std::string_view, Command> kNames[] = {{"set", Command::SetUserData},
                                                                    {"get", Command::GetUserData},
                                                                    {"device", Command::DeviceCommand},
                                                                    {"defaults", Command::GetUIDefaults},
                                                                    {"functions", Command::GetUISupportFunction}};
  for (const auto& [name, command] : kNames) {
    if (word == name) return command;
  }
  return std::nullopt;
}

ControlParse Refuse(std::string error) { return {std::nullopt, std::move(error)}; }
ControlParse Accept(Verb verb, CommandRule rule = {}) { return {ControlRequest{verb, rule}, {}}; }

// `on` and `off` are just the first and second word of a switch: "touchpad" passes "off" first,
// beside Verb::TouchpadOff.
ControlParse ParseSwitch(const std::vector<std::string_view>& w, std::string_view on, Verb onVerb, std::string_view off,
                         Verb offVerb) {
  if (w.size() == 2 && w[1] == on) return Accept(onVerb);
  if (w.size() == 2 && w[1] == off) return Accept(offVerb);
  return Refuse("usage: " + std::string(w[0]) + " " + std::string(on) + "|" + std::string(off));
}

ControlParse ParseRule(const std::vector<std::string_view>& w) {
  const bool hang = w[0] == "hang";
  // "hang get" has two words, "fail get EIO" three. The count is settled here, before w[1] and
  // w[2] are read.
  if (w.size() != (hang ? 2u : 3u))
    return Refuse("usage: fail <command> <errno> | delay <command> <ms> | hang <command>");
  // No command in the rule: it holds for any command.
  CommandRule rule;
  // Tested before the lookup, where an empty result means an unknown word and would look the same
  // as a rule for any command.
  if (w[1] != "any") {
    rule.command = ParseCommandName(w[1]);
    if (!rule.command) return Refuse("unknown command " + std::string(w[1]));
  }
  if (hang) {
    rule.action = CommandRule::Action::Hang;
  } else if (w[0] == "fail") {
    const auto err = ParseErrno(w[2]);
    if (!err) return Refuse("bad errno " + std::string(w[2]));
    rule.action = CommandRule::Action::Fail;
    rule.err = *err;
  } else {
    // One hour, 3600000 ms; a delay of 0 is accepted.
    constexpr unsigned kLongestDelayMs = 3600 * 1000;
    const auto ms = ParseUnsigned(w[2], kLongestDelayMs);
    if (!ms) return Refuse("bad delay " + std::string(w[2]));
    rule.action = CommandRule::Action::Delay;
    rule.delayMs = *ms;
  }
  return Accept(Verb::AddRule, rule);
}

}  // namespace

ControlParse ParseControlLine(std::string_view line) {
  const auto w = Words(line);
  // Must come first: the tests below read w[0].
  if (w.empty()) return Refuse("empty command");
  // A bare verb with extra words, such as "unplug now", matches none of the forms and ends as an
  // unknown control command.
  if (w.size() == 1 && w[0] == "unplug") return Accept(Verb::Unplug);
  if (w.size() == 1 && w[0] == "replug") return Accept(Verb::Replug);
  if (w.size() == 1 && w[0] == "clear") return Accept(Verb::ClearRules);
  if (w.size() == 1 && w[0] == "status") return Accept(Verb::Status);
  if (w[0] == "fail-open") return ParseSwitch(w, "on", Verb::FailOpen, "off", Verb::AllowOpen);
  if (w[0] == "bios") return ParseSwitch(w, "lock", Verb::LockBios, "unlock", Verb::UnlockBios);
  if (w[0] == "touchpad") return ParseSwitch(w, "off", Verb::TouchpadOff, "on", Verb::TouchpadOn);
  if (w[0] == "fail" || w[0] == "delay" || w[0] == "hang") return ParseRule(w);
  return Refuse("unknown control command " + std::string(w[0]));
}

}  // namespace touchpad_emulator
