#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "protocol/transport_frame.h"
#include "raw_client.h"

namespace linux_test {

// A crowd of one user's clients, each connected at the start and writing its
// settings on a connection of its own, from one thread: small frames,
// sockets that never block, and a connection the emulator closes is opened
// again at its next tick, once a second. It counts the answers it takes, so
// that none goes missing.
class Crowd {
 public:
  enum class Pace {
    Continuous,   // the next write as soon as the last is answered
    EverySecond,  // one write at each tick
  };
  Crowd(const std::string& path, int size, Pace pace = Pace::Continuous);
  ~Crowd() { Stop(); }
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  // Sends no more, waits up to 5 s for the answers still owed, and closes.
  void Stop();
  long answers() const { return answers_; }
  // Answers other than success.
  long failures() const { return failures_; }
  // Writes whose connection closed before their answer: the emulator had
  // not taken them, or the count of requests would say so.
  long refused() const { return refused_; }
  long owed() const { return owed_; }

  // The write each of them sends: settings the emulator keeps, answered with
  // status 0 in kAnswerHeaderSize + kCapacity bytes.
  static constexpr uint32_t kCapacity = 42;
  static std::vector<uint8_t> WriteFrame();

 private:
  struct Client {
    int fd = -1;
    bool waiting = false;  // a write sent, its answer not yet whole
    size_t got = 0;
    std::array<uint8_t, touchpad_protocol::kAnswerHeaderSize + kCapacity> answer{};
  };

  void Connect(Client& client);
  void Drop(Client& client);
  void Tick(Client& client);
  void Write(Client& client);
  void Take(Client& client);
  void Run();

  std::string path_;
  Pace pace_;
  const std::vector<uint8_t> frame_ = WriteFrame();
  std::vector<Client> clients_;
  std::thread thread_;
  std::atomic<bool> stopping_ = false;
  std::atomic<long> answers_ = 0, failures_ = 0, refused_ = 0, owed_ = 0;
};

// One user's connections, made one after the other and then held, doing
// nothing more: a program that leaks them.
class Hoarders {
 public:
  enum class Kind {
    Silent,              // nothing sent
    QuietAfterOneWrite,  // one write (Crowd::WriteFrame), its answer taken
    HalfAFrame,          // half a write's frame
  };
  Hoarders(const std::string& path, Kind kind, int count);
  // Every connection made, and each write answered with success.
  bool ok() const { return ok_; }
  RawClient& operator[](size_t i) { return *clients_[i]; }

 private:
  std::vector<std::unique_ptr<RawClient>> clients_;
  bool ok_ = true;
};

}  // namespace linux_test
