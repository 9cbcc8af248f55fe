#pragma once

#include <optional>
#include <span>
#include <string>

namespace touchpad_emulator {

// Command-line options. Empty paths are filled in from the environment by
// ResolvePaths.
struct EmulatorOptions {
  std::string deviceDir;
  std::string stateFile;
  std::string configFile;
  std::string controlSocket;
  std::string interfaceName = "touchpad0";
  std::string interfaceClass;  // empty: the touchpad's class
  unsigned maxConnections = 32;
  unsigned maxConnectionsPerUser = 8;
  unsigned idleTimeoutMs = 60000;
  unsigned frameTimeoutMs = 5000;
  bool verbose = false;
  // Written to and closed once the sockets are published.
  std::optional<int> readyFd;
  // Overrides of the key file.
  std::optional<bool> biosAllowsEdits;
  std::optional<bool> touchpadOn;
  std::optional<bool> resetSupported;
  // Client mode: send this line to a running emulator's control socket.
  std::optional<std::string> controlLine;
  bool help = false;
};

struct OptionsParse {
  std::optional<EmulatorOptions> options;
  std::string error;
};

OptionsParse ParseCommandLine(std::span<const std::string> arguments);
const char* UsageText();

// Fills the empty paths: the device directory from ORVANE_TOUCHPAD_DEVICE_DIR
// or XDG_RUNTIME_DIR, the state file under XDG_STATE_HOME (or
// ~/.local/state), the key file under XDG_CONFIG_HOME (or ~/.config) and
// the control socket beside the device socket. Returns an error text when a
// base directory is unknown.
std::optional<std::string> ResolvePaths(EmulatorOptions& options, const char* deviceDirEnv, const char* runtimeDirEnv,
                                        const char* stateHomeEnv, const char* configHomeEnv, const char* homeEnv);

}  // namespace touchpad_emulator
