#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace touchpadctl {

enum class Command { List, Show, Set, Apply, Reset, DeviceCommand, Watch };

// What the command line asks for.
struct Invocation {
  // Nothing only for --help or --version of the tool as a whole: a command
  // line without a command is show.
  std::optional<Command> command;
  std::vector<std::string> arguments;  // after the command word
  std::optional<std::string> device;   // --device ID
  // --timeout: the bound of every wait. Without it, device commands wait
  // kDefaultWait and watch runs until it is interrupted.
  std::optional<std::chrono::milliseconds> timeout;
  bool json = false;
  bool verbose = false;  // a write says what it did
  bool help = false;     // --help, -h or "help [COMMAND]"
  bool version = false;  // --version
};

inline constexpr std::chrono::milliseconds kDefaultWait{10000};

// Parses the whole command line, program name first. Options may come
// before or after the command word. Fails with a Usage CommandFailure.
Invocation ParseCommandLine(const std::vector<std::string>& commandLine);

// Whether the line asks for JSON, also when it is wrong: a failure to parse
// it is then printed as JSON too.
bool AsksForJson(const std::vector<std::string>& commandLine);

// The --help text for a command, or for the tool when there is none: every
// word in the user's language, with examples.
std::string HelpText(std::optional<Command> command);

// "orvane-touchpadctl VERSION" and a newline.
std::string VersionText();

}  // namespace touchpadctl
