#include "touchpadctl/command_line.h"

#include <glib.h>
#include <glib/gi18n.h>
#include <glibmm/optioncontext.h>
#include <glibmm/optionentry.h>
#include <glibmm/optiongroup.h>
#include <glibmm/ustring.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>
#include <utility>

#include "touchpadctl/exit_status.h"
#include "touchpadctl/setting_changes.h"

namespace touchpadctl {
namespace {

struct CommandInfo {
  Command command;
  std::string_view word;
  const char* parameters;  // after the command word, in the usage line
  bool takesJson;
};

constexpr std::array<CommandInfo, 6> kCommands = {{
    {Command::List, "list", "", true},
    {Command::Show, "show", "", true},
    {Command::Set, "set", " NAME VALUE…", false},
    {Command::Reset, "reset", "", false},
    {Command::DeviceCommand, "command", "", false},
    {Command::Watch, "watch", "", true},
}};

// Not a command of its own: "help show" is "show --help".
constexpr std::string_view kHelpWord = "help";

struct Example {
  Command command;
  const char* line;  // the same in every language
  const char* what;  // translated where it is shown
};

constexpr std::array<Example, 6> kExamples = {{
    {Command::List, "orvane-touchpadctl list --json",
     N_("The touchpads as JSON for a script: [] when there is none, with a hint on standard error.")},
    {Command::Show, "orvane-touchpadctl show --json | jq '.settings.sensitivity.value'",
     N_("One setting for a script: levels from 1 to 5, as in the window.")},
    {Command::Set, "orvane-touchpadctl set palm-rejection 2 smartarea off",
     N_("Palm rejection at level 2 and the SmartArea off, in one write.")},
    {Command::Set, "orvane-touchpadctl set smartarea-left 10% smartarea-right 10%",
     N_("The SmartArea a tenth of the pad away from either side.")},
    {Command::Reset, "orvane-touchpadctl reset --device touchpad1",
     N_("The factory defaults on the touchpad named touchpad1.")},
    {Command::Watch, "orvane-touchpadctl watch --json --timeout 60",
     N_("Touchpads that come and go during a minute, one JSON object a line.")},
}};

const CommandInfo* FindCommand(std::string_view word) {
  for (const CommandInfo& info : kCommands) {
    if (info.word == word) return &info;
  }
  return nullptr;
}

const CommandInfo& InfoOf(Command command) {
  for (const CommandInfo& info : kCommands) {
    if (info.command == command) return info;
  }
  return kCommands.front();
}

std::string Summary(Command command) {
  switch (command) {
    case Command::List:
      return _(
          "Lists the touchpads found, each with whether it answers a read of its settings within --timeout. With "
          "none, the list is empty and the exit status 0.");
    case Command::Show:
      return _(
          "Shows the touchpad's settings beside its factory defaults, its feature bits, the BIOS status and "
          "whether the touchpad is on.");
    case Command::Set:
      return Glib::ustring::compose(
          _("Changes settings in one write. NAME is a setting's name or its driver's name: touchpad, "
            "palm-rejection, sensitivity, smartarea, smartarea-top, smartarea-bottom, smartarea-left, "
            "smartarea-right. touchpad and smartarea take on or off (also yes or no, true or false, 1 or 0, in any "
            "case); the levels take %1 to %2, as in the window; a margin takes ten-thousandths of the pad or a "
            "percentage (15%%), and opposite margins together at most %3 (%4%%). Every value is checked before "
            "anything is written; one that is wrong writes nothing."),
          kLowestLevel, kHighestLevel, kMostMarginsPerAxis, kMostMarginsPerAxis * 100 / kMarginScale);
    case Command::Reset:
      return _("Restores the factory defaults, where the touchpad supports it.");
    case Command::DeviceCommand:
      return _("Sends the touchpad its device command.");
    case Command::Watch:
      return _(
          "Prints a line when a touchpad appears or disappears, starting with those present, until interrupted "
          "or until --timeout has passed.");
  }
  return {};
}

size_t Length(const std::string& text) { return static_cast<size_t>(g_utf8_strlen(text.c_str(), -1)); }

// Breaks a paragraph into lines of at most `width` characters after `indent`.
std::string Wrapped(const std::string& paragraph, size_t indent, size_t width = 78) {
  std::string text;
  std::string line;
  size_t lineLength = 0;
  size_t start = 0;
  while (start < paragraph.size()) {
    size_t end = paragraph.find(' ', start);
    if (end == std::string::npos) end = paragraph.size();
    const std::string word = paragraph.substr(start, end - start);
    const size_t wordLength = Length(word);
    if (lineLength > 0 && indent + lineLength + 1 + wordLength > width) {
      text += std::string(indent, ' ') + line + "\n";
      line.clear();
      lineLength = 0;
    }
    if (lineLength > 0) {
      line += ' ';
      ++lineLength;
    }
    line += word;
    lineLength += wordLength;
    start = end + 1;
  }
  if (!line.empty()) text += std::string(indent, ' ') + line + "\n";
  return text;
}

enum class OptionId { Help, Version, Device, Timeout, Json };

// One option as the parser takes it and the help shows it.
struct OptionHelp {
  OptionId id;
  const char* name;
  char shortName;
  std::string argument;  // empty: a flag
  std::string description;
};

// The options a command takes (or the tool, without one): the one list both
// the parser and the help are made from.
std::vector<OptionHelp> OptionsOf(std::optional<Command> command) {
  std::vector<OptionHelp> options = {{OptionId::Help, "help", 'h', {}, _("Show this help")}};
  if (!command) options.push_back({OptionId::Version, "version", 0, {}, _("Show the version")});
  if (command != Command::List && command != Command::Watch) {
    options.push_back({OptionId::Device, "device", 0, _("ID"),
                       _("The touchpad to use, by its name or identifier, when there are several")});
  }
  options.push_back({OptionId::Timeout, "timeout", 0, _("SECONDS"),
                     command == Command::Watch ? _("Stop watching after this many seconds")
                                               : _("Wait at most this many seconds for each answer (default 10)")});
  if (!command || InfoOf(*command).takesJson) options.push_back({OptionId::Json, "json", 0, {}, _("Print JSON")});
  return options;
}

std::string OptionsText(std::optional<Command> command) {
  std::vector<std::pair<std::string, std::string>> rows;
  size_t widest = 0;
  for (const OptionHelp& option : OptionsOf(command)) {
    std::string left = option.shortName ? std::string{'-', option.shortName} + ", " : std::string();
    left += std::string("--") + option.name;
    if (!option.argument.empty()) left += "=" + option.argument;
    widest = std::max(widest, Length(left));
    rows.emplace_back(left, option.description);
  }
  const size_t column = 2 + widest + 2;
  std::string text = std::string(_("Options:")) + "\n";
  for (const auto& [left, description] : rows) {
    const std::string lines = Wrapped(description, column);
    text += "  " + left + std::string(column - 2 - Length(left), ' ') + (lines.empty() ? "\n" : lines.substr(column));
  }
  return text;
}

std::string ExamplesText(std::optional<Command> command) {
  std::string text;
  for (const Example& example : kExamples) {
    if (command && example.command != *command) continue;
    text += std::string("  ") + example.line + "\n" + Wrapped(_(example.what), 6);
  }
  return text.empty() ? text : "\n" + std::string(_("Examples:")) + "\n" + text;
}

std::string CommandsText() {
  std::string text = std::string(_("Commands:")) + "\n";
  for (const CommandInfo& info : kCommands) {
    text += "  " + std::string(info.word) + info.parameters + "\n" + Wrapped(Summary(info.command), 6);
  }
  text += "  " + std::string(kHelpWord) + " [" + _("COMMAND") + "]\n" +
          Wrapped(_("Describes the tool, or one command."), 6);
  return text;
}

// The option values a parse fills in.
struct OptionValues {
  Glib::ustring device;
  std::optional<std::string> timeout;
  bool json = false;
  bool help = false;
  bool version = false;
};

// The context for one command (or for the tool), its options bound to `values`.
struct Parser {
  Parser(std::optional<Command> command, OptionValues& values) : group("options", "") {
    context.set_help_enabled(false);
    // Unknown options stay among the arguments, so that "-1" reaches set's
    // range check; other unknown options are refused after the parse.
    context.set_ignore_unknown_options(true);
    for (const OptionHelp& option : OptionsOf(command)) {
      Glib::OptionEntry entry;
      entry.set_long_name(option.name);
      if (option.shortName) entry.set_short_name(option.shortName);
      switch (option.id) {
        case OptionId::Help:
          group.add_entry(entry, values.help);
          break;
        case OptionId::Version:
          group.add_entry(entry, values.version);
          break;
        case OptionId::Device:
          group.add_entry(entry, values.device);
          break;
        case OptionId::Timeout:
          // Checked after the parse, with the words of this tool.
          group.add_entry(entry, [&values](const Glib::ustring&, const Glib::ustring& value, bool) {
            values.timeout = value.raw();
            return true;
          });
          break;
        case OptionId::Json:
          group.add_entry(entry, values.json);
          break;
      }
    }
    context.set_main_group(group);
  }

  Glib::OptionContext context;
  Glib::OptionGroup group;
};

// The command word: the first argument that is neither an option nor the
// value of one given as a separate word.
std::optional<std::string> CommandWord(const std::vector<std::string>& commandLine) {
  for (size_t i = 1; i < commandLine.size(); ++i) {
    const std::string& argument = commandLine[i];
    if (argument == "--") return i + 1 < commandLine.size() ? std::optional(commandLine[i + 1]) : std::nullopt;
    if (argument == "--device" || argument == "--timeout") {
      ++i;
      continue;
    }
    if (!argument.starts_with("-")) return argument;
  }
  return std::nullopt;
}

bool LooksLikeNumber(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-' && std::isdigit(static_cast<unsigned char>(argument[1]));
}

std::optional<std::chrono::milliseconds> Timeout(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // Past a day a bound means nothing, and the milliseconds must fit.
  constexpr double kLongestSeconds = 86400;
  char* end = nullptr;
  const double seconds = g_ascii_strtod(text->c_str(), &end);
  if (text->empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > kLongestSeconds) {
    throw CommandFailure(ExitStatus::Usage,
                         Glib::ustring::compose(_("--timeout takes a number of seconds above 0 and at most 86400, "
                                                  "not \"%1\""),
                                                *text));
  }
  return std::chrono::milliseconds(std::max<int64_t>(1, std::llround(seconds * 1000)));
}

// "help [COMMAND]": the help of the command named, or of the tool.
Invocation HelpInvocation(Invocation invocation) {
  invocation.help = true;
  if (invocation.arguments.size() > 1) {
    throw CommandFailure(ExitStatus::Usage, Glib::ustring::compose(_("help takes one command at most, not \"%1\""),
                                                                   invocation.arguments[1]));
  }
  if (invocation.arguments.empty()) return invocation;
  const CommandInfo* info = FindCommand(invocation.arguments.front());
  if (!info) {
    throw CommandFailure(ExitStatus::Usage, Glib::ustring::compose(_("unknown command \"%1\"; see orvane-touchpadctl "
                                                                     "--help"),
                                                                   invocation.arguments.front()));
  }
  invocation.command = info->command;
  invocation.arguments.clear();
  return invocation;
}

}  // namespace

Invocation ParseCommandLine(const std::vector<std::string>& commandLine) {
  Invocation invocation;
  const auto word = CommandWord(commandLine);
  const bool helpWord = word == kHelpWord;
  const CommandInfo* info = word && !helpWord ? FindCommand(*word) : nullptr;
  if (word && !helpWord && !info) {
    throw CommandFailure(ExitStatus::Usage,
                         Glib::ustring::compose(_("unknown command \"%1\"; see orvane-touchpadctl --help"), *word));
  }
  if (info) invocation.command = info->command;

  OptionValues values;
  Parser parser(invocation.command, values);
  std::vector<std::string> copies(commandLine);
  std::vector<char*> argv;
  for (auto& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(copies.size());
  char** argvPointer = argv.data();
  try {
    parser.context.parse(argc, argvPointer);
  } catch (const Glib::Error& error) {
    throw CommandFailure(ExitStatus::Usage, error.what());
  }

  invocation.help = values.help;
  invocation.version = values.version;
  invocation.json = values.json;
  if (!values.device.empty()) invocation.device = values.device.raw();
  invocation.timeout = Timeout(values.timeout);

  bool commandSeen = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argvPointer[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && argument.starts_with("-") && !LooksLikeNumber(argument)) {
      throw CommandFailure(ExitStatus::Usage, Glib::ustring::compose(_("unknown option %1"), argument));
    }
    if (!commandSeen) {
      commandSeen = true;
      continue;
    }
    invocation.arguments.push_back(argument);
  }
  if (helpWord) return HelpInvocation(invocation);
  if (invocation.help || invocation.version) return invocation;
  if (!invocation.command)
    throw CommandFailure(ExitStatus::Usage, _("no command given; see orvane-touchpadctl --help"));
  if (invocation.command != Command::Set && !invocation.arguments.empty()) {
    throw CommandFailure(ExitStatus::Usage,
                         Glib::ustring::compose(_("%1 takes no arguments, not \"%2\""), std::string(info->word),
                                                invocation.arguments.front()));
  }
  return invocation;
}

std::string HelpText(std::optional<Command> command) {
  const std::string usage = command ? std::string(InfoOf(*command).word) + InfoOf(*command).parameters
                                    : std::string(_("COMMAND")) + " [" + _("ARGUMENT") + "…]";
  std::string text = std::string(_("Usage:")) + "\n  orvane-touchpadctl [" + _("OPTION") + "…] " + usage + "\n\n";
  text += command ? Wrapped(Summary(*command), 0) : Wrapped(_("Reads and changes the touchpad's settings."), 0);
  text += "\n" + OptionsText(command);
  if (!command) text += "\n" + CommandsText();
  text += ExamplesText(command);
  if (!command) {
    text += "\n";
    text +=
        Wrapped(_("Exit status: 0 success, 1 usage, 2 no touchpad, 3 the touchpad refused or failed, 4 timed out."), 0);
    text += Wrapped(_("\"orvane-touchpadctl help COMMAND\" describes one command."), 0);
  }
  return text;
}

std::string VersionText() { return "orvane-touchpadctl " ORVANE_TOUCHPADCTL_VERSION "\n"; }

}  // namespace touchpadctl
