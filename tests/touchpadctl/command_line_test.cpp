#include "touchpadctl/command_line.h"

#include <glib.h>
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

TEST(CommandLineTest, HelpAndVersionNeedNoCommand) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<Command> command;
  };
  const Case cases[] = {
      {{"--help"}, std::nullopt},
      {{"reset", "-h"}, Command::Reset},
      {{"help"}, std::nullopt},
      {{"help", "set"}, Command::Set},
      {{"--json", "help", "watch"}, Command::Watch},
  };
  for (const Case& c : cases) {
    const Invocation invocation = Parse(c.arguments);
    EXPECT_TRUE(invocation.help) << testing::PrintToString(c.arguments);
    EXPECT_EQ(invocation.command, c.command) << testing::PrintToString(c.arguments);
    EXPECT_TRUE(invocation.arguments.empty()) << testing::PrintToString(c.arguments);
  }
  const Invocation version = Parse({"--version"});
  EXPECT_TRUE(version.version);
  EXPECT_FALSE(version.help);
  EXPECT_EQ(version.command, std::nullopt);
}

// The same options in the parser and in the help, and the usage in words of
// the tool (translated through its own catalogue, not GLib's).
TEST(CommandLineTest, HelpShowsTheUsageTheOptionsAndExamples) {
  const std::string tool = HelpText(std::nullopt);
  for (const char* part :
       {"Usage:\n  orvane-touchpadctl [OPTION…] COMMAND [ARGUMENT…]\n", "\nOptions:\n", "  -h, --help ", "  --version ",
        "  --device=ID ", "  --timeout=SECONDS ", "  --json ", "\nCommands:\n", "  help [COMMAND]\n", "\nExamples:\n",
        "  orvane-touchpadctl set palm-rejection 2 smartarea off\n", "Exit status: 0 success"}) {
    EXPECT_NE(tool.find(part), std::string::npos) << part << " in\n" << tool;
  }
  const std::string list = HelpText(Command::List);
  EXPECT_NE(list.find("  orvane-touchpadctl list --json\n"), std::string::npos) << list;
  EXPECT_EQ(list.find("--device"), std::string::npos) << list;
  EXPECT_EQ(list.find("set palm-rejection"), std::string::npos) << list;
  for (const std::string& text : {tool, list, HelpText(Command::Set)}) {
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find('\n', start);
      EXPECT_LE(g_utf8_strlen(text.c_str() + start, static_cast<gssize>(end - start)), 78)
          << text.substr(start, end - start);
      start = end + 1;
    }
  }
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
      {"show", "--version"},
      {"help", "launch"},
      {"help", "set", "show"},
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
