/*
 * Runs whole argument lists through ParseCommandLine and compares the resulting Invocation, or the
 * CommandFailure thrown, with what a user should get. Most tests are tables of command lines, and
 * each assertion prints its case so that a failing row can be told from the others. HelpText is
 * checked against the same set of options, and AsksForJson separately, because it has to answer
 * for lines that the parser refuses.
 */
#include "touchpadctl/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "touchpadctl/exit_status.h"
#include "touchpadctl/text_format.h"

namespace touchpadctl {
namespace {

// Puts the program's name first, as in argv, so the tests list only what follows it. The list is
// taken by value, which leaves a case's own arguments unchanged for its failure message.
Invocation Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "orvane-touchpadctl");
  return ParseCommandLine(arguments);
}

TEST(CommandLineTest, OptionsGoBeforeOrAfterTheCommand) {
  for (const auto& arguments :
       {std::vector<std::string>{"--device", "touchpad1", "--timeout", "2.5", "show", "--json"},
        std::vector<std::string>{"show", "--json", "--timeout=2.5", "--device=touchpad1"},
        std::vector<std::string>{"--json", "--device", "touchpad1", "show", "--timeout", "2.5"}}) {
    // All three spellings must give one result, with 2.5 seconds held as 2500 milliseconds. The
    // empty argument list at the end shows that no option's value was taken for an argument of the
    // command.
    const Invocation invocation = Parse(arguments);
    EXPECT_EQ(invocation.command, Command::Show);
    EXPECT_EQ(invocation.device, "touchpad1");
    EXPECT_EQ(invocation.timeout, std::chrono::milliseconds(2500));
    EXPECT_TRUE(invocation.json);
    EXPECT_TRUE(invocation.arguments.empty());
  }
}

// The -1 starts with a dash yet must stay a value of set, while --device and its value are lifted
// out from between two pairs. A time-out that was not given stays unset rather than becoming a
// default here.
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
  // With help, the command is the topic, and it is unset for the tool as a whole, although an
  // empty line means show. In "help set" the word set becomes that topic and must not remain among
  // the arguments.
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
  for (const char* part : {"Usage:\n  orvane-touchpadctl [OPTION…] [COMMAND [ARGUMENT…]]\n", "\nOptions:\n",
                           "  -h, --help ", "  --version ", "  --device=ID ", "  --timeout=SECONDS ", "  --json ",
                           "  -v, --verbose ", "  apply FILE\n", "\nCommands:\n", "  help [COMMAND]\n", "\nExamples:\n",
                           "  orvane-touchpadctl set palm-rejection 2 smartarea off\n", "Exit status: 0 success"}) {
    EXPECT_NE(tool.find(part), std::string::npos) << part << " in\n" << tool;
  }
  const std::string list = HelpText(Command::List);
  // A command's help names only the options it takes: list refuses --device, so its help must not
  // offer it.
  EXPECT_NE(list.find("  orvane-touchpadctl list --json\n"), std::string::npos) << list;
  EXPECT_EQ(list.find("--device"), std::string::npos) << list;
  EXPECT_EQ(list.find("set palm-rejection"), std::string::npos) << list;
  for (const std::string& text : {tool, list, HelpText(Command::Set)}) {
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find('\n', start);
      // Width is counted in characters, not bytes: the … in the usage line is one column but three
      // bytes in UTF-8.
      EXPECT_LE(Utf8Length(std::string_view(text).substr(start, end - start)), 78u) << text.substr(start, end - start);
      start = end + 1;
    }
  }
}

TEST(CommandLineTest, WrongCommandLinesAreUsageErrors) {
  // Among the time-outs, nan and inf are spellings that C's number parsing accepts, so they need a
  // refusal of their own, and 86401 is one second more than a day. --version is refused after a
  // command, whereas -h is accepted there.
  const std::vector<std::vector<std::string>> wrong = {
      {"launch"},
      {"reset", "now"},
      {"apply"},
      {"apply", "a.json", "b.json"},
      {"set", "palm-rejection", "1", "--json=yes"},
      {"show", "--verbose"},
      {"list", "--device", "touchpad0"},
      {"show", "--device"},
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
      // Reached only when Parse returns normally. An exception of another type passes the handler
      // below and fails the test as well.
      ADD_FAILURE() << testing::PrintToString(arguments);
    } catch (const CommandFailure& failure) {
      EXPECT_EQ(failure.Status(), ExitStatus::Usage) << testing::PrintToString(arguments);
    }
  }
}

// --json on every command, --verbose on every write; no command is show.
TEST(CommandLineTest, JsonEverywhereAndNoCommandIsShow) {
  struct Case {
    std::vector<std::string> arguments;
    Command command;
    bool json;
    bool verbose;
  };
  const Case cases[] = {
      {{}, Command::Show, false, false},
      {{"--json"}, Command::Show, true, false},
      {{"--device", "touchpad1"}, Command::Show, false, false},
      {{"list", "--json"}, Command::List, true, false},
      {{"set", "palm-rejection", "1", "--json"}, Command::Set, true, false},
      {{"-v", "set", "palm-rejection", "1"}, Command::Set, false, true},
      {{"apply", "-", "--verbose", "--json"}, Command::Apply, true, true},
      {{"reset", "--json"}, Command::Reset, true, false},
      {{"command", "--verbose"}, Command::DeviceCommand, false, true},
      {{"watch", "--json"}, Command::Watch, true, false},
  };
  for (const Case& c : cases) {
    const Invocation invocation = Parse(c.arguments);
    const std::string what = testing::PrintToString(c.arguments);
    EXPECT_EQ(invocation.command, c.command) << what;
    EXPECT_EQ(invocation.json, c.json) << what;
    EXPECT_EQ(invocation.verbose, c.verbose) << what;
  }
  // A lone dash is an argument, not an option. After -- the first word is still the command, but
  // --json behind it is plain text.
  EXPECT_EQ(Parse({"apply", "-"}).arguments, std::vector<std::string>{"-"});
  EXPECT_EQ(Parse({"--", "set", "--json", "x"}).arguments, (std::vector<std::string>{"--json", "x"}));
}

// An unknown command such as frobnicate makes Parse throw, so there is no Invocation to say how
// the error should be printed. AsksForJson reads the raw line instead, and must still tell the
// option from an option's value and from words after --.
TEST(CommandLineTest, AFailureIsJsonWhenTheLineAsksForIt) {
  const auto asks = [](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "orvane-touchpadctl");
    return AsksForJson(arguments);
  };
  EXPECT_TRUE(asks({"set", "palm", "--json"}));
  EXPECT_TRUE(asks({"--json", "frobnicate"}));
  EXPECT_FALSE(asks({"show"}));
  EXPECT_FALSE(asks({"show", "--device", "--json"}));  // a touchpad named --json
  EXPECT_FALSE(asks({"set", "--", "--json"}));
}

// 0.0001 s is a tenth of a millisecond, which would be cut to 0 in whole milliseconds; it is
// raised to 1 instead.
TEST(CommandLineTest, ShortTimeoutsKeepAMillisecond) {
  EXPECT_EQ(Parse({"show", "--timeout", "0.0001"}).timeout, std::chrono::milliseconds(1));
}

}  // namespace
}  // namespace touchpadctl
