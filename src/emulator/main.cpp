/*
 * Runs either as a client that sends one line to a running emulator's control socket, or as the
 * emulator itself. Serving goes in a fixed order: paths, key file, socket directory, instance
 * lock, state file, sockets, readiness, main loop. The lock is taken before the state file is
 * read, because loading may rename that file and a second emulator on the same directory must stop
 * before then. The device model starts from the key file's factory values, then takes the saved
 * settings over them.
 */
#include <glib-unix.h>
#include <glibmm/init.h>
#include <glibmm/main.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "emulator/control_server.h"
#include "emulator/device_profile.h"
#include "emulator/device_server.h"
#include "emulator/emulator_options.h"
#include "emulator/instance_lock.h"
#include "emulator/log.h"
#include "emulator/readiness.h"
#include "emulator/state_store.h"
#include "emulator/unix_socket.h"
#include "posix/heap_tuning.h"

using namespace touchpad_emulator;

namespace {

constexpr size_t kMaxKeyFileSize = 64 * 1024;

// A file that cannot be opened is an error only when the user named it; at the default path it
// gives a default profile. One that opens but is too large or does not parse stops the start in
// both cases.
std::optional<DeviceProfile> LoadProfile(const std::string& path, bool required) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (required) Log("cannot read the key file " + path);
    return required ? std::nullopt : std::optional<DeviceProfile>(DeviceProfile{});
  }
  std::string text;
  // One byte more than the limit is asked for: 65536 bytes pass, while a longer file fills the
  // extra byte and is refused without being read whole.
  text.resize(kMaxKeyFileSize + 1);
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(file.gcount()));
  if (text.size() > kMaxKeyFileSize) {
    Log("key file " + path + " is too large");
    return std::nullopt;
  }
  auto parse = ParseDeviceProfile(text);
  if (!parse.profile) Log("key file " + path + ": " + parse.error);
  return parse.profile;
}

// The current settings start as the writable part of the factory values and stay so when no state
// was saved.
DeviceModel ModelFrom(const DeviceProfile& profile, const EmulatorOptions& options) {
  DeviceModel model;
  model.factory = profile.factory;
  model.current = WritableFrom(profile.factory);
  model.tpUISupportFunction = profile.tpUISupportFunction;
  model.psUISupportFunction = profile.psUISupportFunction;
  model.biosAllowsEdits = options.biosAllowsEdits.value_or(profile.biosAllowsEdits);
  // Only an explicit false clears bit 0, so a mask of 3 becomes 2. An unset option does not
  // compare equal to false and leaves the profile's mask alone.
  if (options.resetSupported == false) model.tpUISupportFunction &= ~1U;
  return model;
}

// False when the file is there but unreadable: the emulator must not start.
bool LoadCurrentSettings(const std::string& statePath, DeviceModel& model) {
  const StateLoad load = LoadState(statePath);
  if (!load.unreadable.empty()) {
    Log("state file not usable: " + load.unreadable +
        "; not starting, so that the settings it holds are not replaced. Make it a readable regular file, or "
        "remove it to start from the factory defaults.");
    return false;
  }
  if (!load.problem.empty()) {
    Log("state file " + statePath + " not used: " + load.problem +
        (load.setAsidePath.empty() ? "" : "; set aside as " + load.setAsidePath) + "; factory defaults apply");
  }
  // With no saved settings, the factory values from ModelFrom stay.
  if (load.settings) model.current = *load.settings;
  return true;
}

// The reply is printed on success and failure alike; its prefix decides the exit status, so a
// script need not read the text.
int RunControlClient(const EmulatorOptions& options) {
  const std::string reply = SendControlLine(options.controlSocket, *options.controlLine);
  std::printf("%s\n", reply.c_str());
  return reply.starts_with("ok") ? EXIT_SUCCESS : EXIT_FAILURE;
}

int Serve(const EmulatorOptions& options, DeviceModel model) {
  auto loop = Glib::MainLoop::create();
  const std::string socketPath =
      options.deviceDir + "/" + options.interfaceName + "-" + options.interfaceClass + ".sock";
  const ConnectionLimits limits{options.maxConnections, options.maxConnectionsPerUser, options.idleTimeoutMs};
  DeviceServer device({socketPath, options.stateFile, limits, {options.idleTimeoutMs, options.frameTimeoutMs}}, model);
  if (auto error = device.Publish()) {
    Log(*error);
    return EXIT_FAILURE;
  }
  // Built on the device server and declared after it, so it is destroyed first.
  ControlServer control(options.controlSocket, device, limits);
  if (auto error = control.Start()) {
    Log(*error);
    return EXIT_FAILURE;
  }
  // GLib calls this from the main loop, not in signal context, so quitting the loop here is
  // allowed. Keeping the source installed means a repeated signal does not fall back to the
  // default action and kill the process during shutdown.
  auto quit = [](gpointer data) -> gboolean {
    static_cast<Glib::MainLoop*>(data)->quit();
    return G_SOURCE_CONTINUE;
  };
  g_unix_signal_add(SIGINT, quit, loop.get());
  g_unix_signal_add(SIGTERM, quit, loop.get());
  // Only now: whoever waits for readiness may stop us at once.
  if (auto error = AnnounceReady(options.readyFd, std::getenv("NOTIFY_SOCKET"))) Log(*error);
  // A readiness notice that failed was only logged: the sockets are already published, so serving
  // goes on.
  loop->run();
  Log("stopping");
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  touchpad_protocol::KeepLargeBuffersResident();
  // Writing to a peer that has hung up then fails with EPIPE instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);

  const std::vector<std::string> arguments(argv + 1, argv + argc);
  auto parse = ParseCommandLine(arguments);
  if (!parse.options) {
    std::fprintf(stderr, "%s\n%s", parse.error.c_str(), UsageText());
    // Bad usage has its own exit status, apart from the EXIT_FAILURE of a start that failed.
    return 2;
  }
  EmulatorOptions options = *parse.options;
  if (options.help) {
    std::printf("%s", UsageText());
    return EXIT_SUCCESS;
  }
  // Must be read before ResolvePaths fills the empty path; afterwards a path the user chose and
  // the default one look the same.
  const bool keyFileRequired = !options.configFile.empty();
  if (auto error = ResolvePaths(options, std::getenv("ORVANE_TOUCHPAD_DEVICE_DIR"), std::getenv("XDG_RUNTIME_DIR"),
                                std::getenv("XDG_STATE_HOME"), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))) {
    std::fprintf(stderr, "orvane-touchpad-emulator: %s\n", error->c_str());
    return EXIT_FAILURE;
  }
  // The client leaves before the instance lock is tried, since the emulator it talks to is holding
  // it.
  if (options.controlLine) return RunControlClient(options);

  SetVerboseLogging(options.verbose);
  Glib::init();
  const auto profile = LoadProfile(options.configFile, keyFileRequired);
  if (!profile) return EXIT_FAILURE;
  DeviceModel model = ModelFrom(*profile, options);

  if (auto error = PrepareSocketDirectory(options.deviceDir)) {
    Log(*error);
    return EXIT_FAILURE;
  }
  // Lives in main's scope, so the lock is still held while Serve runs and destroys its servers.
  InstanceLock instance;
  if (auto error = instance.Take(options.deviceDir)) {
    Log(*error);
    return EXIT_FAILURE;
  }
  if (auto error = PrepareStateFolder(options.stateFile)) {
    Log(*error);
    return EXIT_FAILURE;
  }
  if (!LoadCurrentSettings(options.stateFile, model)) return EXIT_FAILURE;
  // Applied after the saved state, so that off wins over it. The reverse does not hold: true
  // switches nothing on and leaves the loaded value as it is.
  if (!options.touchpadOn.value_or(profile->touchpadOn)) model.current[0] = 0;
  return Serve(options, model);
}
