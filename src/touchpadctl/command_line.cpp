#include "touchpadctl/command_line.h"

#include <glib.h>
#include <glib/gi18n.h>
#include <glibmm/optioncontext.h>
#include <glibmm/optionentry.h>
#include <glibmm/optiongroup.h>
#include <glibmm/ustring.h>

#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <string_view>

#include "touchpadctl/exit_status.h"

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
      return _("Lists the touchpads found, each with whether it answers.");
    case Command::Show:
      return _(
          "Shows the touchpad's settings beside its factory defaults, its feature bits, the BIOS status and "
          "whether the touchpad is on.");
    case Command::Set:
      return _(
          "Changes settings in one write. NAME is a setting's name or its driver's name: touchpad, "
          "palm-rejection, sensitivity, smartarea, smartarea-top, smartarea-bottom, smartarea-left, "
          "smartarea-right. touchpad and smartarea take on or off; the levels take 0 to 4; a margin takes "
          "ten-thousandths of the pad or a percentage (15%), and opposite margins together at most 9000 "
          "(90%). Every value is checked before anything is written; one that is wrong writes nothing.");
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
    const auto wordLength = static_cast<size_t>(g_utf8_strlen(word.c_str(), -1));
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

std::string ToolDescription() {
  std::string text = _("Commands:");
  text += '\n';
  for (const CommandInfo& info : kCommands) {
    text += "  " + std::string(info.word) + info.parameters + "\n" + Wrapped(Summary(info.command), 6);
  }
  text += '\n';
  text +=
      Wrapped(_("Exit status: 0 success, 1 usage, 2 no touchpad, 3 the touchpad refused or failed, 4 timed out."), 0);
  text += Wrapped(_("\"orvane-touchpadctl COMMAND --help\" describes one command."), 0);
  return text;
}

// The option values a parse fills in.
struct OptionValues {
  Glib::ustring device;
  std::optional<std::string> timeout;
  bool json = false;
  bool help = false;
};

// The context for one command (or for the tool), its options bound to `values`.
struct Parser {
  Parser(std::optional<Command> command, OptionValues& values)
      : context(command ? std::string(InfoOf(*command).word) + InfoOf(*command).parameters
                        : std::string(_("COMMAND")) + " [" + _("ARGUMENT") + "…]"),
        group("options", _("Options:")) {
    context.set_help_enabled(false);
    // Unknown options stay among the arguments, so that "-1" reaches set's
    // range check; other unknown options are refused after the parse.
    context.set_ignore_unknown_options(true);
    if (command) {
      const std::string summary = Wrapped(Summary(*command), 0);
      context.set_summary(summary.substr(0, summary.size() - 1));
    } else {
      context.set_summary(_("Reads and changes the touchpad's settings."));
      context.set_description(ToolDescription());
    }
    Add("help", 'h', _("Show this help"), {}, values.help);
    if (command != Command::List && command != Command::Watch) {
      Add("device", 0, _("The touchpad to use, by its name or identifier, when there are several"), _("ID"),
          values.device);
    }
    Glib::OptionEntry timeout;
    timeout.set_long_name("timeout");
    timeout.set_description(command == Command::Watch
                                ? _("Stop watching after this many seconds")
                                : _("Wait at most this many seconds for each answer (default 10)"));
    timeout.set_arg_description(_("SECONDS"));
    // Checked after the parse, with the words of this tool.
    group.add_entry(timeout, [&values](const Glib::ustring&, const Glib::ustring& value, bool) {
      values.timeout = value.raw();
      return true;
    });
    if (!command || InfoOf(*command).takesJson) Add("json", 0, _("Print JSON"), {}, values.json);
    context.set_main_group(group);
  }

  template <class T>
  void Add(const char* name, char shortName, const Glib::ustring& description, const Glib::ustring& argument,
           T& value) {
    Glib::OptionEntry entry;
    entry.set_long_name(name);
    if (shortName) entry.set_short_name(shortName);
    entry.set_description(description);
    if (!argument.empty()) entry.set_arg_description(argument);
    group.add_entry(entry, value);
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

}  // namespace

Invocation ParseCommandLine(const std::vector<std::string>& commandLine) {
  Invocation invocation;
  const auto word = CommandWord(commandLine);
  const CommandInfo* info = word ? FindCommand(*word) : nullptr;
  if (word && !info) {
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
  if (invocation.help) return invocation;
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
  OptionValues values;
  Parser parser(command, values);
  return parser.context.get_help();
}

}  // namespace touchpadctl
