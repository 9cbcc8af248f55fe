/*
 * Checks that control lines become requests, that malformed ones yield an error text instead of a
 * request, and which rule applies to a command. Parsing and lookup share one convention: an empty
 * optional command means "any", both in a parsed rule and as the key of the general rule in the
 * map.
 */
#include "emulator/control_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

namespace touchpad_emulator {
namespace {

using Verb = ControlRequest::Verb;
using Action = CommandRule::Action;

TEST(ControlCommand, ParsesEveryVerb) {
  struct Case {
    const char* line;
    Verb verb;
  };
  // The on and off forms give two separate verbs, not one verb with a flag. The padded status line
  // shows that surrounding blanks and a trailing carriage return are ignored.
  const Case kCases[] = {
      {"unplug", Verb::Unplug},          {"replug", Verb::Replug},
      {"fail-open on", Verb::FailOpen},  {"fail-open off", Verb::AllowOpen},
      {"clear", Verb::ClearRules},       {"bios lock", Verb::LockBios},
      {"bios unlock", Verb::UnlockBios}, {"touchpad off", Verb::TouchpadOff},
      {"touchpad on", Verb::TouchpadOn}, {"  status \r", Verb::Status},
      {"hang get", Verb::AddRule},
  };
  for (const auto& c : kCases) {
    const auto parse = ParseControlLine(c.line);
    ASSERT_TRUE(parse.request) << c.line << ": " << parse.error;
    EXPECT_EQ(parse.request->verb, c.verb) << c.line;
  }
}

TEST(ControlCommand, ParsesRules) {
  struct Case {
    const char* line;
    std::optional<Command> command;
    Action action;
    int err;
    unsigned delayMs;
  };
  // An error may be given by name or by number, as EIO and 13 show. Fields the action does not use
  // stay zero: a delay of 250 has err 0, and a hang has both at 0.
  const Case kCases[] = {
      {"fail get EIO", Command::GetUserData, Action::Fail, EIO, 0},
      {"fail set 13", Command::SetUserData, Action::Fail, 13, 0},
      {"fail any ENODEV", std::nullopt, Action::Fail, ENODEV, 0},
      {"delay defaults 250", Command::GetUIDefaults, Action::Delay, 0, 250},
      {"hang functions", Command::GetUISupportFunction, Action::Hang, 0, 0},
      {"hang device", Command::DeviceCommand, Action::Hang, 0, 0},
  };
  for (const auto& c : kCases) {
    const auto parse = ParseControlLine(c.line);
    ASSERT_TRUE(parse.request) << c.line << ": " << parse.error;
    const auto& rule = parse.request->rule;
    EXPECT_EQ(rule.command, c.command) << c.line;
    EXPECT_EQ(rule.action, c.action) << c.line;
    EXPECT_EQ(rule.err, c.err) << c.line;
    EXPECT_EQ(rule.delayMs, c.delayMs) << c.line;
  }
}

// Numbers must be whole and in range: 0 and 4096 are refused as errors, as are a negative delay, a
// unit suffix and a value too large for 32 bits. Extra words after a complete command are refused
// too.
TEST(ControlCommand, RefusesMalformedLines) {
  for (const char* line :
       {"", "   ", "explode", "unplug now", "fail get", "fail get 0", "fail get 4096", "fail get EWHAT",
        "fail sometimes EIO", "delay get -5", "delay get 5s", "delay get 99999999999", "hang", "hang get now", "bios",
        "bios maybe", "touchpad dim", "fail-open"}) {
    const auto parse = ParseControlLine(line);
    // The quotes make the empty and blank lines visible in a failure message.
    EXPECT_FALSE(parse.request) << '"' << line << '"';
    EXPECT_FALSE(parse.error.empty()) << line;
  }
}

TEST(ControlCommand, ACommandsOwnRuleWinsOverTheRuleForAny) {
  std::map<std::optional<Command>, CommandRule> rules;
  // With no rules at all the lookup gives null, so a caller has to test the result before using
  // it.
  EXPECT_EQ(RuleFor(rules, Command::GetUserData), nullptr);
  rules[std::nullopt] = {std::nullopt, Action::Fail, EIO, 0};
  rules[Command::GetUserData] = {Command::GetUserData, Action::Hang, 0, 0};
  EXPECT_EQ(RuleFor(rules, Command::GetUserData)->action, Action::Hang);
  EXPECT_EQ(RuleFor(rules, Command::SetUserData)->action, Action::Fail);
  EXPECT_EQ(RuleFor(rules, std::nullopt)->action, Action::Fail);  // an unknown command too
}

}  // namespace
}  // namespace touchpad_emulator
