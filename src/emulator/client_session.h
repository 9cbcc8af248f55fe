#pragma once

#include <glibmm/main.h>
#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "emulator/command_answer.h"
#include "emulator/connection_quota.h"
#include "posix/unique_fd.h"
#include "protocol/transport_frame.h"

namespace touchpad_emulator {

class DeviceServer;

struct SessionLimits {
  unsigned idleTimeoutMs = 60000;
  unsigned frameTimeoutMs = 5000;
};

// One client's connection to the device socket: reads a request frame,
// answers it (possibly late, or never, when told to misbehave), writes the
// answer frame, and starts over. A frame that breaks the protocol gets an
// EPROTO answer and the connection is closed.
class ClientSession : public std::enable_shared_from_this<ClientSession> {
 public:
  ClientSession(DeviceServer& server, uint64_t id, posix::UniqueFd fd, uid_t peer, SessionLimits limits);
  ~ClientSession();
  ClientSession(const ClientSession&) = delete;
  ClientSession& operator=(const ClientSession&) = delete;

  // Reads at once what came with the connect, then whatever comes.
  void Start();
  void Close();
  // Takes no more requests, so that one sent from now on fails at the
  // client's send; one already sent whole is answered, then it closes. With
  // nothing to answer it closes at once: its client sees a clean end.
  void Leave();
  uint64_t Id() const { return id_; }
  uid_t Peer() const { return peer_; }
  touchpad_emulator::Activity Activity() const;
  // The peer closed its end and left nothing unread: closing loses nothing.
  bool PeerGone() const;
  // Closes once what it took is answered.
  bool Leaving() const { return leaving_ || (phase_ == Phase::Writing && closeAfterWrite_); }
  std::chrono::steady_clock::time_point LastRequest() const { return lastRequest_; }
  // Answers written whole.
  uint64_t Served() const { return served_; }

 private:
  enum class Phase { ReadingHeader, ReadingInput, Answering, Writing };

  void OnReady(Glib::IOCondition condition);
  bool ReadHeader();
  bool ReadInput();
  bool WriteAnswer();
  void OnFrameRead();
  void Respond();
  void SendAnswer(uint32_t status, std::vector<uint8_t> output, bool closeAfter);
  void Watch(Glib::IOCondition condition);
  void ArmTimer(unsigned milliseconds, const char* reason);
  // false when the peer is gone (the session is closed then).
  bool CheckReceive(ssize_t received, const char* during);

  DeviceServer& server_;
  uint64_t id_;
  posix::UniqueFd fd_;
  uid_t peer_;
  SessionLimits limits_;
  // The idle time-out and the choice of whom to shed count from here.
  std::chrono::steady_clock::time_point lastRequest_ = std::chrono::steady_clock::now();
  Phase phase_ = Phase::ReadingHeader;
  size_t progress_ = 0;
  std::array<uint8_t, touchpad_protocol::kRequestHeaderSize> header_{};
  touchpad_protocol::RequestHeader request_;
  std::vector<uint8_t> input_;
  std::array<uint8_t, touchpad_protocol::kAnswerHeaderSize> answerHeader_{};
  std::vector<uint8_t> output_;
  bool closeAfterWrite_ = false;
  bool leaving_ = false;  // taking no more requests, to make room
  uint64_t served_ = 0;
  sigc::connection watch_;
  sigc::connection timer_;
};

}  // namespace touchpad_emulator
