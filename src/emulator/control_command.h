#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "emulator/command_answer.h"

namespace touchpad_emulator {

// How the emulator misbehaves for one command (or for every command when
// `command` is empty).
struct CommandRule {
  enum class Action { Fail, Delay, Hang };
  std::optional<Command> command;
  Action action = Action::Fail;
  int err = 0;           // Fail: the errno answered
  unsigned delayMs = 0;  // Delay: how long before answering
};

// One line of the control language:
//   unplug | replug
//   fail-open on|off
//   fail <command> <errno>     e.g. "fail get EIO", "fail set 13"
//   delay <command> <ms>
//   hang <command>
//   clear                      forget every fail/delay/hang rule
//   bios lock|unlock
//   touchpad off|on
//   status
// <command> is set, get, device, defaults, functions or any.
struct ControlRequest {
  enum class Verb {
    Unplug,
    Replug,
    FailOpen,
    AllowOpen,
    AddRule,
    ClearRules,
    LockBios,
    UnlockBios,
    TouchpadOff,
    TouchpadOn,
    Status
  };
  Verb verb = Verb::Status;
  CommandRule rule;  // AddRule only
};

struct ControlParse {
  std::optional<ControlRequest> request;
  std::string error;
};

ControlParse ParseControlLine(std::string_view line);

// The rule that applies to a command: its own, else the one for any command.
template <class Rules>
const CommandRule* RuleFor(const Rules& rules, std::optional<Command> command) {
  if (auto at = rules.find(command); at != rules.end()) return &at->second;
  if (auto any = rules.find(std::nullopt); any != rules.end()) return &any->second;
  return nullptr;
}

}  // namespace touchpad_emulator
