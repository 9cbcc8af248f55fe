/*
 * Turns command-line arguments into EmulatorOptions and then fills in the paths nobody gave.
 * ParseCommandLine has to run first: it refuses empty text values, so an empty string left in the
 * options means "not given", and ResolvePaths replaces just those. Environment values arrive as
 * parameters and are not read here. Both functions report failure as a text for the user,
 * ParseCommandLine beside an empty options field and ResolvePaths as its return value.
 */
#include "emulator/emulator_options.h"

#include <charconv>
#include <string_view>

#include "protocol/linux/device_directory.h"

namespace touchpad_emulator {
namespace {

// The whole text must be a number: from_chars stops at the "x" of "12x", so end falls short and it
// is refused. "0", "-1", an empty text and a number too large for unsigned are refused too.
std::optional<unsigned> ParsePositive(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || value == 0) return std::nullopt;
  return value;
}

// An empty variable counts as unset. With no variable and home "/home/u", the fallback
// ".local/state" gives "/home/u/.local/state"; with neither, the result is empty and the caller
// decides whether that is an error.
std::string XdgBase(const char* variable, const char* home, const char* fallback) {
  if (variable && *variable) return variable;
  if (home && *home) return std::string(home) + "/" + fallback;
  return {};
}

}  // namespace

// The defaults are written out by hand, so a change to one has to be repeated here.
const char* UsageText() {
  return "Usage: orvane-touchpad-emulator [options]\n"
         "  --device-dir DIR        where the device socket is published\n"
         "  --state-file FILE       where the touchpad's settings are kept\n"
         "  --config FILE           key file with factory defaults and device facts\n"
         "  --control-socket PATH   the control socket (default: in the device dir)\n"
         "  --name NAME             interface name (default touchpad0)\n"
         "  --interface-class TEXT  interface class text in the socket name\n"
         "  --max-connections N     connections served at once (default 32)\n"
         "  --max-connections-per-user N  connections one user holds before others\n"
         "                          of its make room for its newest (default 8)\n"
         "  --idle-timeout MS       close a connection idle this long (default 60000)\n"
         "  --frame-timeout MS      close a connection whose frame stalls this long (default 5000)\n"
         "  --bios-locked           the BIOS forbids edits\n"
         "  --touchpad-off          start with the touchpad switched off\n"
         "  --no-reset              do not report reset-to-defaults support\n"
         "  --verbose               log every request\n"
         "  --ready-fd FD           write \"READY=1\" to FD and close it once serving\n"
         "  --control LINE          send LINE to a running emulator and print its reply\n";
}

// Stops at the first bad argument. An option given twice keeps its last value.
OptionsParse ParseCommandLine(std::span<const std::string> arguments) {
  EmulatorOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> inlineValue;
    // Only the first equals sign splits, so "--control=a=b" is the option "--control" with the
    // value "a=b". Arguments without the leading dashes are left whole.
    if (const size_t equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      inlineValue = name.substr(equals + 1);
      name.resize(equals);
    }
    // Taking the following argument advances i, so the loop does not read it as an option. Each
    // branch must therefore call this once at most; a second call would swallow another argument.
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < arguments.size()) return arguments[++i];
      return std::nullopt;
    };
    // Leaves the option at its earlier value when the text is missing or not a positive number.
    auto number = [&](unsigned& into) -> bool {
      const auto text = value();
      const auto parsed = text ? ParsePositive(*text) : std::nullopt;
      if (parsed) into = *parsed;
      return parsed.has_value();
    };
    auto text = [&](std::string& into) -> bool {
      const auto given = value();
      if (given && !given->empty()) into = *given;
      return given && !given->empty();
    };

    bool ok = true;
    if (name == "--device-dir")
      ok = text(options.deviceDir);
    else if (name == "--state-file")
      ok = text(options.stateFile);
    else if (name == "--config")
      ok = text(options.configFile);
    else if (name == "--control-socket")
      ok = text(options.controlSocket);
    else if (name == "--name")
      ok = text(options.interfaceName) && options.interfaceName.find('/') == std::string::npos;
    else if (name == "--interface-class")
      ok = text(options.interfaceClass);
    else if (name == "--max-connections")
      ok = number(options.maxConnections);
    else if (name == "--max-connections-per-user")
      ok = number(options.maxConnectionsPerUser);
    else if (name == "--ready-fd") {
      // Does not go through number() because 0 is a valid descriptor. The upper bound is 1 << 20,
      // that is 1048576, which keeps the cast to int in range.
      unsigned fd = 0;
      const auto given = value();
      const auto [end, error] =
          given ? std::from_chars(given->data(), given->data() + given->size(), fd) : std::from_chars_result{};
      // given is tested first, so the empty result standing in for a missing value is never
      // compared against a null optional's text.
      ok = given && !given->empty() && error == std::errc() && end == given->data() + given->size() && fd <= 1 << 20;
      if (ok) options.readyFd = static_cast<int>(fd);
    } else if (name == "--idle-timeout")
      ok = number(options.idleTimeoutMs);
    else if (name == "--frame-timeout")
      ok = number(options.frameTimeoutMs);
    else if (name == "--bios-locked" && !inlineValue)
      options.biosAllowsEdits = false;
    else if (name == "--touchpad-off" && !inlineValue)
      options.touchpadOn = false;
    else if (name == "--no-reset" && !inlineValue)
      options.resetSupported = false;
    else if (name == "--verbose" && !inlineValue)
      options.verbose = true;
    else if (name == "--help" || name == "-h")
      options.help = true;
    else if (name == "--control") {
      std::string line;
      ok = text(line);
      options.controlLine = line;
    } else {
      // A flag written with a value also ends here: "--verbose=1" fails its !inlineValue test, and
      // the argument is reported as typed.
      return {std::nullopt, "unknown option " + arguments[i]};
    }
    if (!ok) return {std::nullopt, "missing or bad value for " + name};
  }
  return {options, {}};
}

// What the command line set takes precedence over the environment. After an error the options may
// be partly filled in.
std::optional<std::string> ResolvePaths(EmulatorOptions& options, const char* deviceDirEnv, const char* runtimeDirEnv,
                                        const char* stateHomeEnv, const char* configHomeEnv, const char* homeEnv) {
  if (options.interfaceClass.empty()) {
    options.interfaceClass = std::string(touchpad_protocol::kTouchpadInterfaceClass);
  }
  if (options.deviceDir.empty()) {
    auto dir = touchpad_protocol::DeviceDirectoryFrom(deviceDirEnv, runtimeDirEnv);
    if (!dir) return "no device directory: set ORVANE_TOUCHPAD_DEVICE_DIR or XDG_RUNTIME_DIR, or pass --device-dir";
    options.deviceDir = *dir;
  }
  // Has to follow the device directory step, since the default lies inside that directory.
  if (options.controlSocket.empty()) options.controlSocket = options.deviceDir + "/orvane-touchpad-emulator.control";
  if (options.stateFile.empty()) {
    const auto base = XdgBase(stateHomeEnv, homeEnv, ".local/state");
    if (base.empty()) return "no state folder: set XDG_STATE_HOME or HOME, or pass --state-file";
    options.stateFile = base + "/orvane-touchpad-emulator/state";
  }
  if (options.configFile.empty()) {
    const auto base = XdgBase(configHomeEnv, homeEnv, ".config");
    // Unlike the state file, a configuration file is optional: without a base folder the path
    // stays empty and no error is returned.
    if (!base.empty()) options.configFile = base + "/orvane-touchpad-emulator.conf";
  }
  return std::nullopt;
}

}  // namespace touchpad_emulator
