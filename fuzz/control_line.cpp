// One line sent to the emulator's control socket.

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "emulator/control_command.h"
#include "fuzz_check.h"

using namespace touchpad_emulator;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parse = ParseControlLine({reinterpret_cast<const char*>(data), size});
  // A parse gives either a request or an error text, so a line yielding both or neither aborts.
  FUZZ_CHECK(parse.request.has_value() == parse.error.empty());
  if (!parse.request || parse.request->verb != ControlRequest::Verb::AddRule) return 0;
  const CommandRule& rule = parse.request->rule;
  if (rule.action == CommandRule::Action::Fail) FUZZ_CHECK(rule.err > 0);
  if (rule.action == CommandRule::Action::Delay) FUZZ_CHECK(rule.delayMs <= 3600 * 1000);
  // The rule is filed under its own command, so RuleFor must return the address of that very
  // entry; a null or a pointer to an equal copy aborts.
  const std::map<std::optional<Command>, CommandRule> rules = {{rule.command, rule}};
  FUZZ_CHECK(RuleFor(rules, rule.command) == &rules.begin()->second);
  return 0;
}
