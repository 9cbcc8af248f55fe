/*
 * Turns the program's arguments into an Invocation and builds the help and version texts.
 * ParseCommandLine finds the command word first, because that word decides which options OptionsOf
 * offers; it then sorts the line into option values and remaining words, and last checks how many
 * words the command takes. The command table and the option list feed both the parser and the
 * help, so the two stay in step. Bad input ends in a CommandFailure with the Usage status, while
 * AsksForJson scans the line separately and does not judge it.
 */
#include "touchpadctl/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "touchpadctl/exit_status.h"
#include "touchpadctl/setting_changes.h"
#include "touchpadctl/text_format.h"
#include "touchpadctl/translations.h"

namespace touchpadctl {
namespace {

struct CommandInfo {
  Command command;
  std::string_view word;
  // Starts with a space when not empty, because the help appends it straight to the word: "apply"
  // and " FILE".
  const char* parameters;  // after the command word, in the usage line
  bool writes;             // says what it did with --verbose
};

// The help lists the commands in this order. Each Command needs a row, since InfoOf falls back to
// the first one. The count must match the rows: a row too few leaves a zeroed entry whose null
// parameters CommandsText would append to a string.
constexpr std::array<CommandInfo, 7> kCommands = {{
    {Command::List, "list", "", false},
    {Command::Show, "show", "", false},
    {Command::Set, "set", " NAME VALUE…", true},
    {Command::Apply, "apply", " FILE", true},
    {Command::Reset, "reset", "", true},
    {Command::DeviceCommand, "command", "", true},
    {Command::Watch, "watch", "", false},
}};

// Not a command of its own: "help show" is "show --help".
constexpr std::string_view kHelpWord = "help";

struct Example {
  Command command;
  const char* line;  // the same in every language
  const char* what;  // translated where it is shown
};

// N_ leaves the text untranslated in the table; ExamplesText passes it through _ when it prints.
constexpr std::array<Example, 8> kExamples = {{
    {Command::List, "orvane-touchpadctl list --json",
     N_("The touchpads as JSON for a script: [] when there is none, with a hint on standard error.")},
    {Command::Show, "orvane-touchpadctl show --json | jq '.settings.sensitivity.value'",
     N_("One setting for a script: levels from 1 to 5, as in the window.")},
    {Command::Set, "orvane-touchpadctl set palm-rejection 2 smartarea off",
     N_("Palm rejection at level 2 and the SmartArea off, in one write.")},
    {Command::Set, "orvane-touchpadctl set smartarea-left 10% smartarea-right 10%",
     N_("The SmartArea a tenth of the pad away from either side.")},
    {Command::Apply, "orvane-touchpadctl apply saved.json",
     N_("Restores the settings that show --json > saved.json saved.")},
    {Command::Reset, "orvane-touchpadctl reset --device touchpad1",
     N_("The factory defaults on the touchpad named touchpad1.")},
    {Command::Watch, "orvane-touchpadctl watch --json --timeout 60",
     N_("Touchpads that come and go and settings that change during a minute, one JSON object a line.")},
    {Command::DeviceCommand, "orvane-touchpadctl command --verbose", N_("Sends the device command and says so.")},
}};

// Matches the whole word, case included. The result points into the constant table and stays
// valid; it is null for an unknown word and for "help", so "help help" is a usage error.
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
      // The limits come from the constants, so the text follows them. The percentage multiplies
      // before it divides, as whole-number division would otherwise cut a ratio below one to 0.
      return Format(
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
          "Prints a line when a touchpad appears or disappears, starting with those present, and one for each "
          "setting that changes, until interrupted or until --timeout has passed.");
    case Command::Apply:
      return _(
          "Writes the settings of a file that show --json printed, or a part of them, in one write: checked whole "
          "before anything is written. FILE - reads standard input.");
  }
  return {};
}

// Widths count characters, not bytes: an é takes two bytes in UTF-8 but one column, so size()
// would break lines early and misalign the options.
size_t Length(const std::string& text) { return Utf8Length(text); }

// Breaks a paragraph into lines of at most `width` characters after `indent`.
std::string Wrapped(const std::string& paragraph, size_t indent, size_t width = 78) {
  // Each word joins the current line while it fits. With indent 6 and width 78, after 66
  // characters a word of 5 still fits with its space (6 + 66 + 1 + 5 = 78), and one of 6 starts a
  // new line. An empty paragraph gives an empty string, without a newline.
  std::string text;
  std::string line;
  size_t lineLength = 0;
  size_t start = 0;
  while (start < paragraph.size()) {
    size_t end = paragraph.find(' ', start);
    if (end == std::string::npos) end = paragraph.size();
    const std::string word = paragraph.substr(start, end - start);
    const size_t wordLength = Length(word);
    // Tested only when the line has text, so a word longer than the room gets a line of its own,
    // uncut, with no blank line before it.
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

enum class OptionId { Help, Version, Device, Timeout, Json, Verbose };

// One option as the parser takes it and the help shows it.
struct OptionHelp {
  OptionId id;
  std::string_view name;
  char shortName;
  std::string argument;  // empty: a flag
  std::string description;
};

// The options a command takes (or the tool, without one, which shows the
// touchpad as show does): the one list both the parser and the help are
// made from.
std::vector<OptionHelp> OptionsOf(std::optional<Command> command) {
  // An option added here also needs a case in Store and, if it takes a value, its name in
  // TakesValue; otherwise CommandWord could take the value for the command.
  std::vector<OptionHelp> options = {{OptionId::Help, "help", 'h', {}, _("Show this help")}};
  if (!command) options.push_back({OptionId::Version, "version", 0, {}, _("Show the version")});
  // An empty optional equals no Command, so the tool without a command takes --device too. For
  // list and watch the parser rejects it as unknown.
  if (command != Command::List && command != Command::Watch) {
    options.push_back({OptionId::Device, "device", 0, _("ID"),
                       _("The touchpad to use, by its name or identifier, when there are several")});
  }
  options.push_back({OptionId::Timeout, "timeout", 0, _("SECONDS"),
                     command == Command::Watch ? _("Stop watching after this many seconds")
                                               : _("Wait at most this many seconds for each answer (default 10)")});
  options.push_back({OptionId::Json, "json", 0, {}, _("Print JSON, also a failure as a JSON object")});
  if (!command || InfoOf(*command).writes) {
    options.push_back({OptionId::Verbose, "verbose", 'v', {}, _("Say what set, apply, reset and command did")});
  }
  return options;
}

std::string OptionsText(std::optional<Command> command) {
  std::vector<std::pair<std::string, std::string>> rows;
  size_t widest = 0;
  for (const OptionHelp& option : OptionsOf(command)) {
    std::string left = option.shortName ? std::string{'-', option.shortName} + ", " : std::string();
    left += "--";
    left += option.name;
    if (!option.argument.empty()) left += "=" + option.argument;
    widest = std::max(widest, Length(left));
    rows.emplace_back(left, option.description);
  }
  // Two spaces before the option and at least two after it. For list in English the widest is
  // "--timeout=SECONDS" with 17 characters, so descriptions start after 21, and "-h, --help" with
  // 10 is followed by 21 - 2 - 10 = 9 spaces.
  const size_t column = 2 + widest + 2;
  std::string text = std::string(_("Options:")) + "\n";
  for (const auto& [left, description] : rows) {
    const std::string lines = Wrapped(description, column);
    // Wrapped indents every line by column; the first indent is cut off because the option stands
    // there. An empty description gives no lines, and substr would throw on it.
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
  // Not "literal" + a string temporary: g++ 12 warns of it wrongly (-Wrestrict) when optimising.
  return text.empty() ? text : std::string("\n") + _("Examples:") + "\n" + text;
}

std::string CommandsText() {
  std::string text = std::string(_("Commands:")) + "\n";
  for (const CommandInfo& info : kCommands) {
    text += std::string("  ").append(info.word) + info.parameters + "\n" + Wrapped(Summary(info.command), 6);
  }
  text += std::string("  ").append(kHelpWord) + " [" + _("COMMAND") + "]\n" +
          Wrapped(_("Describes the tool, or one command."), 6);
  return text;
}

// The option values a parse fills in.
struct OptionValues {
  // Unset means not given; "--device=" stores an empty string instead.
  std::optional<std::string> device;
  std::optional<std::string> timeout;
  bool json = false;
  bool verbose = false;
  bool help = false;
  bool version = false;
};

// Options whose value may come as the next word: the command word is never
// such a value.
bool TakesValue(std::string_view argument) { return argument == "--device" || argument == "--timeout"; }

// The command word: the first argument that is neither an option nor the
// value of one given as a separate word.
std::optional<std::string> CommandWord(const std::vector<std::string>& commandLine) {
  for (size_t i = 1; i < commandLine.size(); ++i) {
    const std::string& argument = commandLine[i];
    // After "--" the next argument is the command word, whatever it looks like.
    if (argument == "--") return i + 1 < commandLine.size() ? std::optional(commandLine[i + 1]) : std::nullopt;
    // Skips the value as well: in "--timeout 5 show" the 5 would otherwise pass for the command.
    // "--timeout=5" is a single argument, passed over for its dash. A missing value just ends the
    // loop here; ParseOptions reports it.
    if (TakesValue(argument)) {
      ++i;
      continue;
    }
    if (!argument.starts_with("-")) return argument;
  }
  return std::nullopt;
}

// "-1" is a value for set to judge, not an option.
bool LooksLikeNumber(const std::string& argument) {
  // A dash directly before a digit is enough, so "-5%" is an argument too. No short option can
  // therefore be a digit.
  return argument.size() > 1 && argument[0] == '-' && argument[1] >= '0' && argument[1] <= '9';
}

// Long names must match in full, and the caller must have cut off any "=value". A short option is
// exactly a dash and one character, so "-hv" finds nothing; a shortName of 0 means there is none.
// The pointer is valid only as long as `options`.
const OptionHelp* FindOption(const std::vector<OptionHelp>& options, std::string_view argument) {
  for (const OptionHelp& option : options) {
    if (argument.starts_with("--") ? argument.substr(2) == option.name
                                   : argument.size() == 2 && option.shortName && argument[1] == option.shortName) {
      return &option;
    }
  }
  return nullptr;
}

// A repeated option overwrites its earlier value, so the last one counts. Flags ignore `value`.
void Store(const OptionHelp& option, std::string value, OptionValues& values) {
  switch (option.id) {
    case OptionId::Help:
      values.help = true;
      break;
    case OptionId::Version:
      values.version = true;
      break;
    case OptionId::Device:
      values.device = std::move(value);
      break;
    case OptionId::Timeout:
      values.timeout = std::move(value);
      break;
    case OptionId::Json:
      values.json = true;
      break;
    case OptionId::Verbose:
      values.verbose = true;
      break;
  }
}

// Fills `values` from the options `options` names, anywhere on the line up
// to "--", and returns the other words in order.
std::vector<std::string> ParseOptions(const std::vector<std::string>& commandLine,
                                      const std::vector<OptionHelp>& options, OptionValues& values) {
  std::vector<std::string> words;
  bool optionsEnded = false;
  for (size_t i = 1; i < commandLine.size(); ++i) {
    const std::string& argument = commandLine[i];
    // optionsEnded is tested first so that everything after "--" is a word, even a second "--". A
    // lone "-" is a word too, as apply takes it for standard input.
    if (optionsEnded || !argument.starts_with("-") || argument == "-" || LooksLikeNumber(argument)) {
      words.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Only long options split, at the first '=': "--timeout=5" gives the name "--timeout" and the
    // value "5". With npos, substr keeps the whole argument.
    const size_t equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
    const std::string name = argument.substr(0, equals);
    const OptionHelp* option = FindOption(options, name);
    if (!option) throw CommandFailure(ExitStatus::Usage, Format(_("unknown option %1"), name));
    std::string value;
    if (!option->argument.empty()) {
      if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < commandLine.size()) {
        // The next argument is the value even when it starts with a dash: "--device --json" asks
        // for a device called "--json". CommandWord and AsksForJson skip it in the same way.
        value = commandLine[++i];
      } else {
        throw CommandFailure(ExitStatus::Usage, Format(_("%1 needs a value"), name));
      }
    } else if (equals != std::string::npos) {
      // A flag with a value, such as "--json=1", is refused.
      throw CommandFailure(ExitStatus::Usage, Format(_("unknown option %1"), argument));
    }
    Store(*option, std::move(value), values);
  }
  return words;
}

std::optional<std::chrono::milliseconds> Timeout(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // Past a day a bound means nothing, and the milliseconds must fit.
  constexpr double kLongestSeconds = 86400;
  double seconds = 0;
  const char* end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, seconds);
  // The number must reach the last character, so "5s" is refused. from_chars also reads "inf" and
  // "nan"; nan would slip past both comparisons without the finite test.
  if (text->empty() || error != std::errc() || stop != end || !std::isfinite(seconds) || seconds <= 0 ||
      seconds > kLongestSeconds) {
    throw CommandFailure(ExitStatus::Usage,
                         Format(_("--timeout takes a number of seconds above 0 and at most 86400, not \"%1\""), *text));
  }
  // Rounds to whole milliseconds but never down to 0: 0.5 gives 500, while 0.0001 rounds to 0 and
  // is raised to 1.
  return std::chrono::milliseconds(std::max<int64_t>(1, std::llround(seconds * 1000)));
}

// "help [COMMAND]": the help of the command named, or of the tool.
Invocation HelpInvocation(Invocation invocation) {
  invocation.help = true;
  if (invocation.arguments.size() > 1) {
    throw CommandFailure(ExitStatus::Usage,
                         Format(_("help takes one command at most, not \"%1\""), invocation.arguments[1]));
  }
  if (invocation.arguments.empty()) return invocation;
  const CommandInfo* info = FindCommand(invocation.arguments.front());
  if (!info) {
    throw CommandFailure(ExitStatus::Usage, Format(_("unknown command \"%1\"; see orvane-touchpadctl --help"),
                                                   invocation.arguments.front()));
  }
  // The name moves from the arguments into command, so "help show" gives the same command and
  // empty arguments as "show --help".
  invocation.command = info->command;
  invocation.arguments.clear();
  return invocation;
}

// Set takes pairs, apply one file, the others nothing.
void CheckArguments(const CommandInfo& info, const std::vector<std::string>& arguments) {
  // The number of arguments is not checked for set: none or an odd number passes here.
  if (info.command == Command::Set) return;
  if (info.command == Command::Apply) {
    if (arguments.size() == 1) return;
    if (arguments.empty()) throw CommandFailure(ExitStatus::Usage, _("apply needs a FILE (- for standard input)"));
    throw CommandFailure(ExitStatus::Usage, Format(_("apply takes one FILE, not also \"%1\""), arguments[1]));
  }
  if (!arguments.empty()) {
    throw CommandFailure(ExitStatus::Usage,
                         Format(_("%1 takes no arguments, not \"%2\""), info.word, arguments.front()));
  }
}

}  // namespace

bool AsksForJson(const std::vector<std::string>& commandLine) {
  // Skips option values as ParseOptions does, so in "--device --json" the second word is a value,
  // not a request for JSON.
  for (size_t i = 1; i < commandLine.size() && commandLine[i] != "--"; ++i) {
    if (commandLine[i] == "--json") return true;
    if (TakesValue(commandLine[i])) ++i;
  }
  return false;
}

Invocation ParseCommandLine(const std::vector<std::string>& commandLine) {
  Invocation invocation;
  const auto word = CommandWord(commandLine);
  const bool helpWord = word == kHelpWord;
  const CommandInfo* info = word && !helpWord ? FindCommand(*word) : nullptr;
  if (word && !helpWord && !info) {
    throw CommandFailure(ExitStatus::Usage, Format(_("unknown command \"%1\"; see orvane-touchpadctl --help"), *word));
  }
  if (info) invocation.command = info->command;

  OptionValues values;
  // With "help" the command is still unset here, so the tool's own options apply, even in "help
  // show".
  std::vector<std::string> words = ParseOptions(commandLine, OptionsOf(invocation.command), values);
  invocation.help = values.help;
  invocation.version = values.version;
  invocation.json = values.json;
  invocation.verbose = values.verbose;
  invocation.device = values.device;
  // Judged before the return for help, so a bad --timeout fails even beside --help.
  invocation.timeout = Timeout(values.timeout);
  // Removes only the first match. The word is sure to be found, because CommandWord and
  // ParseOptions skip the same option values; if the two came to differ, erase would receive
  // end(), which is undefined behaviour.
  if (word) words.erase(std::find(words.begin(), words.end(), *word));
  invocation.arguments = std::move(words);

  if (helpWord) return HelpInvocation(invocation);
  // Returns before CheckArguments, so "apply --help" works without a FILE.
  if (invocation.help || invocation.version) return invocation;
  // As other system tools, the state when nothing is asked.
  if (!info) info = &InfoOf(Command::Show);
  invocation.command = info->command;
  CheckArguments(*info, invocation.arguments);
  return invocation;
}

std::string HelpText(std::optional<Command> command) {
  const std::string usage = command ? std::string(InfoOf(*command).word) + InfoOf(*command).parameters
                                    : std::string("[") + _("COMMAND") + " [" + _("ARGUMENT") + "…]]";
  std::string text = std::string(_("Usage:")) + "\n  orvane-touchpadctl [" + _("OPTION") + "…] " + usage + "\n\n";
  text += command
              ? Wrapped(Summary(*command), 0)
              : Wrapped(_("Reads and changes the touchpad's settings. Without a command, shows them as show does."), 0);
  text += '\n';
  text += OptionsText(command);
  // The commands and the exit statuses appear only in the help of the tool as a whole.
  if (!command) {
    text += '\n';
    text += CommandsText();
  }
  text += ExamplesText(command);
  if (!command) {
    text += "\n";
    text +=
        Wrapped(_("Exit status: 0 success, 1 usage, 2 no touchpad, 3 the touchpad refused or failed, 4 timed out."), 0);
    text += Wrapped(_("\"orvane-touchpadctl help COMMAND\" describes one command."), 0);
  }
  return text;
}

// Adjacent string literals join at compile time, so ORVANE_TOUCHPADCTL_VERSION must expand to a
// string literal.
std::string VersionText() { return "orvane-touchpadctl " ORVANE_TOUCHPADCTL_VERSION "\n"; }

}  // namespace touchpadctl
