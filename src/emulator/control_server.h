#pragma once

#include <glibmm/main.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "emulator/connection_quota.h"
#include "emulator/control_command.h"
#include "posix/unique_fd.h"

namespace touchpad_emulator {

class DeviceServer;

// Carries out one control request and says how it went, as the reply line
// ("ok ..." or "error ...").
std::string ApplyControl(DeviceServer& device, const ControlRequest& request);

// The control socket: a line in, a line out, for tests and demonstrations.
// The same peer check, connection limits and idle time-out as the device
// socket apply.
class ControlServer {
 public:
  ControlServer(std::string path, DeviceServer& device, ConnectionLimits limits = {});
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  std::optional<std::string> Start();
  // The socket stops listening; its name goes when it is still ours.
  void Stop();

 private:
  struct Client;
  void OnListenerReady();
  void OnClientReady(int fd);
  void Drop(int fd);
  void ArmIdleTimer(int fd);
  void MakeRoomFor(uid_t peer);

  std::string path_;
  DeviceServer& device_;
  ConnectionLimits limits_;
  posix::UniqueFd listener_;
  sigc::connection watch_;
  std::map<int, std::unique_ptr<Client>> clients_;  // by descriptor
  std::optional<std::pair<dev_t, ino_t>> publishedFile_;
};

// Sends one line to a running emulator's control socket and returns its
// reply, or an error text starting with "error".
std::string SendControlLine(const std::string& path, const std::string& line);

}  // namespace touchpad_emulator
