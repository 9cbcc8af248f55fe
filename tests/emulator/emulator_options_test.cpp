/*
 * Checks the two steps that fill the emulator's options: reading the command line, and working out
 * paths from environment values. The tests pass both in as plain strings. A refused command line
 * yields no options, while path resolution signals trouble by a result that tests true.
 */
#include "emulator/emulator_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace touchpad_emulator {
namespace {

// Taking a vector lets the tests pass a braced list, and the named parameter stays alive for the
// whole of the parse.
OptionsParse Parse(std::vector<std::string> arguments) { return ParseCommandLine(arguments); }

TEST(EmulatorOptions, ReadsValuesInBothSpellings) {
  const auto parse =
      Parse({"--device-dir", "/d", "--state-file=/s", "--max-connections", "4", "--frame-timeout=250", "--bios-locked",
             "--no-reset", "--verbose", "--name", "pad1", "--max-connections-per-user=3", "--ready-fd", "7"});
  ASSERT_TRUE(parse.options) << parse.error;
  const auto& o = *parse.options;
  EXPECT_EQ(o.deviceDir, "/d");
  EXPECT_EQ(o.stateFile, "/s");
  EXPECT_EQ(o.maxConnections, 4u);
  EXPECT_EQ(o.frameTimeoutMs, 250u);
  EXPECT_EQ(o.biosAllowsEdits, false);
  EXPECT_EQ(o.resetSupported, false);
  EXPECT_TRUE(o.verbose);
  EXPECT_EQ(o.interfaceName, "pad1");
  EXPECT_EQ(o.maxConnectionsPerUser, 3u);
  EXPECT_EQ(o.readyFd, 7);
}

TEST(EmulatorOptions, RefusesBadOptions) {
  // Covers missing, empty, zero, negative and non-numeric values, a slash in a name, a value given
  // to a plain switch, and an unknown option.
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"--device-dir"},
                                                                     {"--max-connections", "0"},
                                                                     {"--max-connections", "many"},
                                                                     {"--idle-timeout=-1"},
                                                                     {"--name", "a/b"},
                                                                     {"--verbose=yes"},
                                                                     {"--frobnicate"},
                                                                     {"--state-file="},
                                                                     {"--ready-fd", "-1"},
                                                                     {"--ready-fd"},
                                                                     {"--max-connections-per-user", "0"}}) {
    EXPECT_FALSE(Parse(arguments).options) << arguments.front();
  }
}

TEST(EmulatorOptions, PathsComeFromTheEnvironment) {
  EmulatorOptions o;
  // Judging by the results, the values after the options are the device folder, the runtime
  // folder, the state and configuration bases, and the home folder. With both bases null, the
  // paths fall back to .local/state and .config under home.
  ASSERT_FALSE(ResolvePaths(o, nullptr, "/run/user/7", nullptr, nullptr, "/home/u"));
  EXPECT_EQ(o.deviceDir, "/run/user/7/orvane-touchpad");
  EXPECT_EQ(o.controlSocket, "/run/user/7/orvane-touchpad/orvane-touchpad-emulator.control");
  EXPECT_EQ(o.stateFile, "/home/u/.local/state/orvane-touchpad-emulator/state");
  EXPECT_EQ(o.configFile, "/home/u/.config/orvane-touchpad-emulator.conf");
  EXPECT_EQ(o.interfaceClass, "{0535cf14-aba0-45a4-8317-e9176e7a4f70}");

  EmulatorOptions overridden;
  // An explicit device folder is used exactly as given, with no subfolder added, and wins over the
  // runtime folder. The two bases likewise win over home.
  ASSERT_FALSE(ResolvePaths(overridden, "/tmp/dev", "/run/user/7", "/xs", "/xc", "/home/u"));
  EXPECT_EQ(overridden.deviceDir, "/tmp/dev");
  EXPECT_EQ(overridden.stateFile, "/xs/orvane-touchpad-emulator/state");
  EXPECT_EQ(overridden.configFile, "/xc/orvane-touchpad-emulator.conf");

  EmulatorOptions nowhere;
  // An empty runtime folder counts for nothing, and with the rest null there is no place left to
  // derive a path from.
  EXPECT_TRUE(ResolvePaths(nowhere, nullptr, "", nullptr, nullptr, nullptr));
}

}  // namespace
}  // namespace touchpad_emulator
