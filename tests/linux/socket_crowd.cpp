/*
 * Puts load on a device socket with many simultaneous clients. Crowd drives all its connections
 * from one thread: Run ticks them in turn, polls them, and hands readable ones to Take, which
 * counts complete answers as good or failed. Connections lost while an answer is owed count as
 * refused. Hoarders instead opens connections that stay idle, stop halfway through a frame, or
 * fall quiet after one answered write.
 */
#include "socket_crowd.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>

#include "protocol/touchpad_layout.h"
#include "raw_client.h"

namespace linux_test {

using namespace std::chrono_literals;

Crowd::Crowd(const std::string& path, int size, Pace pace)
    : path_(path), pace_(pace), clients_(static_cast<size_t>(size)) {
  // All clients connect before the thread starts; from then on clients_ is the thread's own until
  // Stop has joined it.
  for (auto& client : clients_) Connect(client);
  thread_ = std::thread([this] { Run(); });
}

void Crowd::Stop() {
  // A second call finds nothing to join and returns, so connections are not dropped or counted
  // twice.
  if (!thread_.joinable()) return;
  stopping_ = true;
  thread_.join();
  // Clients still waiting after the grace period are counted as refused here.
  for (auto& client : clients_) Drop(client);
}

std::vector<uint8_t> Crowd::WriteFrame() {
  std::vector<uint8_t> input(kCapacity, 0);
  input[0] = touchpad_protocol::kRequestTag;
  input[1] = static_cast<uint8_t>(touchpad_protocol::Command::SetUserData);
  const int32_t values[] = {touchpad_protocol::kWriteConstant, 1, 2, 2, 0, 1000, 1000, 1000, 1000};
  for (size_t i = 0; i < std::size(values); ++i) {
    // Values are packed from byte 6, least significant byte first: the second, 1, fills bytes 10
    // to 13 as 01 00 00 00. All nine end at byte 41.
    for (size_t b = 0; b < 4; ++b) input[6 + 4 * i + b] = static_cast<uint8_t>(values[i] >> (8 * b));
  }
  return RequestFrame(touchpad_protocol::kTouchpadControlCode, input, kCapacity);
}

void Crowd::Connect(Client& client) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
  // Non-blocking, so that one slow connection cannot stall the thread that serves all the others.
  client.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (connect(client.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) Drop(client);
}

void Crowd::Drop(Client& client) {
  if (client.fd >= 0) close(client.fd);
  if (client.waiting) ++refused_;
  client = Client{};
}

void Crowd::Tick(Client& client) {
  if (client.fd < 0) Connect(client);
  if (client.fd >= 0 && !client.waiting) Write(client);
}

void Crowd::Write(Client& client) {
  // No send progress is kept per client, so a frame that goes out only in part cannot be resumed
  // and the connection is dropped.
  if (send(client.fd, frame_.data(), frame_.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame_.size())) {
    return Drop(client);
  }
  client.waiting = true;
}

void Crowd::Take(Client& client) {
  const ssize_t n = recv(client.fd, client.answer.data() + client.got, client.answer.size() - client.got, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  // End of stream, an error, or bytes that no request asked for all end the connection; a later
  // Tick opens it again.
  if (n <= 0 || !client.waiting) return Drop(client);
  client.got += static_cast<size_t>(n);
  // An answer may arrive in pieces; got marks the position until header and body are complete.
  if (client.got < client.answer.size()) return;
  const auto parse = touchpad_protocol::ParseAnswerHeader(
      std::span<const uint8_t>(client.answer).first(touchpad_protocol::kAnswerHeaderSize), kCapacity);
  if (parse.error == touchpad_protocol::FrameError::None && parse.header.status == 0) {
    ++answers_;
  } else {
    ++failures_;
  }
  client.waiting = false;
  client.got = 0;
  // A continuous client writes again at once, while others wait for their next turn in Run.
  if (!stopping_ && pace_ == Pace::Continuous) Write(client);
}

void Crowd::Run() {
  const auto start = std::chrono::steady_clock::now();
  // With 100 clients one is ticked every 10 ms, so each gets a turn about once a second.
  const auto every = 1000ms / clients_.size();  // spread over the second
  size_t next = 0;
  auto due = start;
  std::optional<std::chrono::steady_clock::time_point> giveUp;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    // After Stop is requested, answers still owed get five more seconds before the loop gives up.
    if (stopping_ && !giveUp) giveUp = now + 5s;
    owed_ = std::count_if(clients_.begin(), clients_.end(), [](const Client& c) { return c.waiting; });
    if (giveUp && (owed_ == 0 || now >= *giveUp)) return;
    if (!stopping_ && now >= due) {
      Tick(clients_[next]);
      next = (next + 1) % clients_.size();
      // Advancing from the planned time, not from now, lets a delayed loop catch up and keep the
      // rate.
      due += every;
    }
    std::vector<pollfd> ready;
    for (const auto& client : clients_) ready.push_back({client.fd, POLLIN, 0});
    // poll ignores entries with a negative descriptor, so dropped clients can keep their place and
    // the indexes still match clients_. The 5 ms limit keeps ticks and the stop check on time.
    poll(ready.data(), ready.size(), 5);
    for (size_t i = 0; i < clients_.size(); ++i) {
      if (clients_[i].fd >= 0 && (ready[i].revents & (POLLIN | POLLHUP | POLLERR))) Take(clients_[i]);
    }
  }
}

Hoarders::Hoarders(const std::string& path, Kind kind, int count) {
  const auto write = Crowd::WriteFrame();
  const std::vector<uint8_t> half(write.begin(), write.begin() + static_cast<std::ptrdiff_t>(write.size() / 2));
  constexpr size_t kAnswerSize = touchpad_protocol::kAnswerHeaderSize + Crowd::kCapacity;
  for (int i = 0; i < count; ++i) {
    // Each client is kept in clients_, so its connection stays open after the loop has moved on.
    auto& client = *clients_.emplace_back(std::make_unique<RawClient>(path));
    ok_ = ok_ && client.Connected();
    if (kind == Kind::HalfAFrame) ok_ = ok_ && client.Send(half);
    if (kind != Kind::QuietAfterOneWrite) continue;
    const auto answer = client.Send(write) ? client.Receive(kAnswerSize, 5s) : std::nullopt;
    // The test of answer comes first, so a missing one is never dereferenced; one failure leaves
    // ok_ false for good.
    ok_ = ok_ && answer &&
          touchpad_protocol::ParseAnswerHeader(std::span(*answer).first(touchpad_protocol::kAnswerHeaderSize),
                                               Crowd::kCapacity)
                  .header.status == 0;
  }
}

}  // namespace linux_test
