#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace reliability {

// What a scripted driver answers to one request.
struct Answer {
  uint32_t status = 0;
  std::vector<uint8_t> bytes;
  // Sent after the answer, as a broken driver might.
  std::vector<uint8_t> trailing = {};
};

// A broken driver of our own on a device socket: it answers each request
// with what `script` returns for it, one connection at a time, and keeps
// every request's input for the test to look at.
class FakeDriver {
 public:
  using Script = std::function<Answer(const std::vector<uint8_t>& input)>;
  // UntilNothingWaits: when no request waits unread behind the one it
  // answers, it stops reading before that answer and keeps the connection
  // open until another one comes, as a driver making room for another
  // client does.
  enum class Taking { Every, UntilNothingWaits };

  FakeDriver(std::string socketPath, Script script, Taking taking = Taking::Every);
  ~FakeDriver();
  FakeDriver(const FakeDriver&) = delete;
  FakeDriver& operator=(const FakeDriver&) = delete;

  std::vector<std::vector<uint8_t>> Requests() const;

 private:
  void Serve();
  void ServeConnection(int fd);

  std::string path_;
  Script script_;
  Taking taking_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::vector<std::vector<uint8_t>> requests_;
  std::thread thread_;
};

// A listener bound by this process, then served by a child that has become
// `uid`: its peer credentials name that user. It accepts one connection and
// reports how many request bytes reached it.
class ForeignServer {
 public:
  ForeignServer(const std::string& socketPath, uid_t uid, gid_t gid);
  ~ForeignServer();
  ForeignServer(const ForeignServer&) = delete;
  ForeignServer& operator=(const ForeignServer&) = delete;

  bool Listening() const { return child_ > 0; }
  // Bytes the child received before the client went away, or nothing when
  // it never saw a connection.
  std::optional<long> BytesReceived();

 private:
  pid_t child_ = -1;
  int report_ = -1;
};

}  // namespace reliability
