#pragma once

#include <glibmm/main.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "emulator/client_session.h"
#include "emulator/command_answer.h"
#include "emulator/connection_quota.h"
#include "emulator/control_command.h"
#include "emulator/device_model.h"
#include "posix/unique_fd.h"

namespace touchpad_emulator {

struct ServerSettings {
  std::string socketPath;
  std::string statePath;
  ConnectionLimits limits;
  SessionLimits sessionLimits;
};

// The published device interface: its listening socket, the connections it
// serves, the touchpad's model and the misbehaviour it was told to show.
class DeviceServer {
 public:
  DeviceServer(ServerSettings settings, DeviceModel model);
  ~DeviceServer();
  DeviceServer(const DeviceServer&) = delete;
  DeviceServer& operator=(const DeviceServer&) = delete;

  // Makes the socket appear (again). Returns an error text or nothing.
  std::optional<std::string> Publish();
  // The socket disappears and every connection is dropped, as when the
  // device is pulled out.
  void Unplug();
  // While set, the socket stays in place but refuses connections.
  std::optional<std::string> SetFailOpen(bool fail);

  void AddRule(const CommandRule& rule) { rules_[rule.command] = rule; }
  void ClearRules() { rules_.clear(); }
  const CommandRule* RuleFor(std::optional<Command> command) const {
    return touchpad_emulator::RuleFor(rules_, command);
  }

  void SetBiosAllowsEdits(bool allows) { model_.biosAllowsEdits = allows; }
  // Changes the touchpad's on/off value as a write would, and keeps it.
  std::optional<std::string> SetTouchpadOn(bool on);
  std::string Status() const;

  // For sessions: answers one request, keeping an accepted write.
  CommandAnswer Answer(uint64_t session, uint32_t controlCode, std::span<const uint8_t> input, uint32_t outputCapacity);
  void SessionClosed(uint64_t session);
  // A session read a request or wrote an answer whole: its user's
  // connections are looked at again, and it may be closed.
  void SessionChanged(uint64_t session);

 private:
  void WatchListener();
  void OnListenerReady();
  void StopListening();
  void Accept(posix::UniqueFd fd);
  // While `peer` holds more connections than its limit, closes one of them
  // (never its newest), or has one close after its answer.
  void Balance(uid_t peer);
  // Removes the socket only when the name still leads to the one published.
  void RemoveSocketFile();

  ServerSettings settings_;
  DeviceModel model_;
  std::map<std::optional<Command>, CommandRule> rules_;
  posix::UniqueFd listener_;
  bool published_ = false;
  bool failOpen_ = false;
  sigc::connection listenWatch_;
  std::map<uint64_t, std::shared_ptr<ClientSession>> sessions_;
  uint64_t nextSession_ = 1;
  uint64_t deviceCommands_ = 0;
  uint64_t requests_ = 0;
  uint64_t accepted_ = 0;
  uint64_t shed_ = 0;
  std::optional<std::pair<dev_t, ino_t>> publishedFile_;
};

}  // namespace touchpad_emulator
