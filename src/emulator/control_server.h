#pragma once

#include <glibmm/main.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "emulator/control_command.h"

namespace touchpad_emulator {

class DeviceServer;

// Carries out one control request and says how it went, as the reply line
// ("ok ..." or "error ...").
std::string ApplyControl(DeviceServer& device, const ControlRequest& request);

// The control socket: a line in, a line out, for tests and demonstrations.
// The same peer check as the device socket applies.
class ControlServer {
 public:
  ControlServer(std::string path, DeviceServer& device);
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  std::optional<std::string> Start();

 private:
  struct Client;
  void OnListenerReady();
  void OnClientReady(int fd);
  void Drop(int fd);

  std::string path_;
  DeviceServer& device_;
  int listener_ = -1;
  sigc::connection watch_;
  std::map<int, std::unique_ptr<Client>> clients_;
};

// Sends one line to a running emulator's control socket and returns its
// reply, or an error text starting with "error".
std::string SendControlLine(const std::string& path, const std::string& line);

}  // namespace touchpad_emulator
