#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace linux_test {

// A fresh folder under the temporary directory, removed with its content.
struct TempFolder {
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string path;
};

// The real emulator executable, run in a folder of its own: device
// directory, state file and control socket all live under `root`.
class EmulatorProcess {
 public:
  explicit EmulatorProcess(std::string root, std::vector<std::string> extraArguments = {});
  ~EmulatorProcess();

  // Starts the process and waits until it reports that its sockets are
  // published; throws with its log when it stops instead.
  void Start();
  // The same, but says whether it became ready; one that stopped is reaped.
  bool TryStart();
  // Runs the emulator through this command (for instance one that changes user).
  void SetLauncher(std::vector<std::string> launcher) { launcher_ = std::move(launcher); }
  pid_t Pid() const { return pid_; }
  // Ends it with a signal and reaps it.
  void Kill(int signal);

  // Under `root`, or under /tmp when `root` is too long for socket names.
  std::string DeviceDir() const { return deviceDir_; }
  std::string SocketPath() const;
  std::string StatePath() const { return root_ + "/state/state"; }
  std::string ControlPath() const { return DeviceDir() + "/control"; }
  std::string LogPath() const { return root_ + "/emulator.log"; }

  // One control line; returns the reply.
  std::string Control(const std::string& line) const;

 private:
  std::string root_;
  std::vector<std::string> extraArguments_;
  std::string deviceDir_;
  bool ownDeviceDir_ = false;
  std::vector<std::string> launcher_;
  pid_t pid_ = -1;
};

// A count from the emulator's status line ("...; requests 7; ..."); -1 when
// it gives none by that name.
long StatusFigure(const EmulatorProcess& emulator, const std::string& name);

// Waits, checking every few milliseconds, until `condition` holds.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));
bool PathExists(const std::string& path);
std::string ReadFile(const std::string& path);

}  // namespace linux_test
