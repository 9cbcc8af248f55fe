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

  // Starts the process and waits until its socket is published.
  void Start();
  // Ends it with a signal and reaps it.
  void Kill(int signal);

  std::string DeviceDir() const { return root_ + "/devices"; }
  std::string SocketPath() const;
  std::string StatePath() const { return root_ + "/state/state"; }
  std::string ControlPath() const { return DeviceDir() + "/control"; }
  std::string LogPath() const { return root_ + "/emulator.log"; }

  // One control line; returns the reply.
  std::string Control(const std::string& line) const;

 private:
  std::string root_;
  std::vector<std::string> extraArguments_;
  pid_t pid_ = -1;
};

// Waits, checking every few milliseconds, until `condition` holds.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));
bool PathExists(const std::string& path);
std::string ReadFile(const std::string& path);

}  // namespace linux_test
