#include "touchpadctl/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "touchpadctl/exit_status.h"

namespace touchpadctl {
namespace {

Invocation Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "orvane-touchpadctl");
  return ParseCommandLine(arguments);
}

TEST(CommandLineTest, OptionsGoBeforeOrAfterTheCommand) {
  for (const auto& arguments :
       {std::vector<std::string>{"--device", "touchpad1", "--timeout", "2.5", "show", "--json"},
        std::vector<std::string>{"show", "--json", "--timeout=2.5", "--device=touchpad1"},
        std::vector<std::string>{"--json", "--device", "touchpad1", "show", "--timeout", "2.5"}}) {
    const Invocation invocation = Parse(arguments);
    EXPECT_EQ(invocation.command, Command::Show);
    EXPECT_EQ(invocation.device, "touchpad1");
    EXPECT_EQ(invocation.timeout, std::chrono::milliseconds(2500));
    EXPECT_TRUE(invocation.json);
    EXPECT_TRUE(invocation.arguments.empty());
  }
}

TEST(CommandLineTest, SetKeepsItsPairsInOrderWithNegativeNumbers) {
  const Invocation invocation = Parse({"set", "palm-rejection", "-1", "--device", "touchpad0", "smartarea", "on"});
  EXPECT_EQ(invocation.command, Command::Set);
  EXPECT_EQ(invocation.arguments, (std::vector<std::string>{"palm-rejection", "-1", "smartarea", "on"}));
  EXPECT_EQ(invocation.timeout, std::nullopt);
}

TEST(CommandLineTest, HelpNeedsNoCommand) {
  EXPECT_TRUE(Parse({"--help"}).help);
  EXPECT_EQ(Parse({"--help"}).command, std::nullopt);
  const Invocation commandHelp = Parse({"reset", "-h"});
  EXPECT_TRUE(commandHelp.help);
  EXPECT_EQ(commandHelp.command, Command::Reset);
}

TEST(CommandLineTest, WrongCommandLinesAreUsageErrors) {
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"--json"},
      {"launch"},
      {"reset", "now"},
      {"set", "palm-rejection", "1", "--json"},
      {"command", "--json"},
      {"list", "--device", "touchpad0"},
      {"show", "--timeout"},
      {"show", "--timeout", "-1"},
      {"show", "--timeout", "nan"},
      {"show", "--timeout", "inf"},
      {"show", "--timeout", "86401"},
      {"show", "-x"},
  };
  for (const auto& arguments : wrong) {
    try {
      Parse(arguments);
      ADD_FAILURE() << testing::PrintToString(arguments);
    } catch (const CommandFailure& failure) {
      EXPECT_EQ(failure.Status(), ExitStatus::Usage) << testing::PrintToString(arguments);
    }
  }
}

TEST(CommandLineTest, ShortTimeoutsKeepAMillisecond) {
  EXPECT_EQ(Parse({"show", "--timeout", "0.0001"}).timeout, std::chrono::milliseconds(1));
}

}  // namespace
}  // namespace touchpadctl
