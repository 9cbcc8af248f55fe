/*
 * Runs scripted servers on Unix stream sockets, one on a thread of this process and one in a
 * forked child under another user. FakeDriver listens before its thread starts; the thread watches
 * the listener and a stop pipe, hands each input to the script and shares the inputs with the test
 * under a mutex. ForeignServer's child sends two things through a pipe, a byte once it listens and
 * later its byte count, so the constructor must take the first before BytesReceived can read the
 * second.
 */
#include "fake_driver.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <stdexcept>

#include "protocol/transport_frame.h"

namespace reliability {

using namespace touchpad_protocol;

namespace {

// Any old name is unlinked first because bind fails on an existing path. With listenNow false the
// name exists but connections are refused until someone calls listen. The caller owns the
// descriptor.
int ListeningSocket(const std::string& path, bool listenNow) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path as long as sun_path is refused too, since the copy below includes the terminating null.
  if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long");
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  unlink(path.c_str());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      (listenNow && listen(fd, 16) != 0)) {
    close(fd);
    throw std::runtime_error("cannot listen at " + path + ": " + std::strerror(errno));
  }
  return fd;
}

// recv may deliver a frame in pieces, so it loops. False means an error or the peer's end, even
// midway; size 0 succeeds without touching the socket.
bool ReadExactly(int fd, uint8_t* into, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = recv(fd, into + done, size - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    // Without MSG_NOSIGNAL, a client that has gone away would end the test process with SIGPIPE.
    const ssize_t n = send(fd, bytes + done, size - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

FakeDriver::FakeDriver(std::string socketPath, Script script, Taking taking)
    : path_(std::move(socketPath)), script_(std::move(script)), taking_(taking) {
  listener_ = ListeningSocket(path_, true);
  if (pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  thread_ = std::thread([this] { Serve(); });
}

// The stop byte is never read, so it wakes the poll in ServeConnection and then the one in Serve.
// Reads do not watch the pipe: the join waits for a connected client to close. Descriptors are
// closed only after the join, as the thread uses them.
FakeDriver::~FakeDriver() {
  (void)!write(stop_[1], "x", 1);
  thread_.join();
  close(listener_);
  close(stop_[0]);
  close(stop_[1]);
  unlink(path_.c_str());
}

std::vector<std::vector<uint8_t>> FakeDriver::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void FakeDriver::Serve() {
  for (;;) {
    pollfd ready[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(ready, 2, -1) < 0) continue;
    if (ready[1].revents) return;
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ServeConnection(fd);
    close(fd);
  }
}

void FakeDriver::ServeConnection(int fd) {
  bool stopped = false;
  for (;;) {
    std::array<uint8_t, kRequestHeaderSize> header{};
    // Once stopped, what was queued before is still read, then nothing.
    if (!ReadExactly(fd, header.data(), header.size())) break;
    const auto parse = ParseRequestHeader(header);
    if (parse.error != FrameError::None) return;
    std::vector<uint8_t> input(parse.header.inputLength);
    if (!ReadExactly(fd, input.data(), input.size())) break;
    const Answer answer = script_(input);
    {
      // Stored before the answer goes out, so a client that holds its answer can already find the
      // request in Requests().
      std::lock_guard lock(mutex_);
      requests_.push_back(std::move(input));
    }
    int unread = 0;
    // Part of a further request also counts as waiting. Shutting down before the answer is written
    // means a client that has the answer is sure to meet the stop on its next send.
    if (!stopped && taking_ == Taking::UntilNothingWaits && ioctl(fd, FIONREAD, &unread) == 0 && unread == 0) {
      shutdown(fd, SHUT_RD);
      stopped = true;
    }
    // One write: bytes past an answer arrive with it, as from a driver that
    // miscounts, not at some later time the client cannot tell apart.
    const auto answerHeader = EncodeAnswerHeader({answer.status, static_cast<uint32_t>(answer.bytes.size())});
    std::vector<uint8_t> frame(answerHeader.begin(), answerHeader.end());
    frame.insert(frame.end(), answer.bytes.begin(), answer.bytes.end());
    // The header's length leaves these out: 8 answer bytes and 3 trailing ones are announced as 8.
    frame.insert(frame.end(), answer.trailing.begin(), answer.trailing.end());
    if (!WriteAll(fd, frame.data(), frame.size())) return;
  }
  if (!stopped) return;
  // Kept open until another connection comes, so that the client learns of
  // the stop only when it sends.
  pollfd next[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
  // Only a failed poll repeats. The new connection is not accepted here; Serve takes it once this
  // one is closed.
  while (poll(next, 2, -1) < 0) {
  }
}

ForeignServer::ForeignServer(const std::string& socketPath, uid_t uid, gid_t gid) {
  const int listener = ListeningSocket(socketPath, false);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  child_ = fork();
  if (child_ == 0) {
    // Only system calls from here on: the parent has threads.
    close(report[0]);
    // The peer credentials a client sees are those in force at listen().
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || listen(listener, 4) != 0) _exit(2);
    (void)!write(report[1], "L", 1);
    const int fd = accept(listener, nullptr, nullptr);
    long received = 0;
    uint8_t bytes[4096];
    pollfd wait{fd, POLLIN, 0};
    // Counting ends when the client closes or after 2 seconds without data.
    while (poll(&wait, 1, 2000) == 1) {
      const ssize_t n = recv(fd, bytes, sizeof bytes, 0);
      if (n <= 0) break;
      received += n;
    }
    (void)!write(report[1], &received, sizeof received);
    _exit(0);
  }
  close(listener);
  // With this copy open, the read below would never see the end of the pipe if the child exits
  // before reporting.
  close(report[1]);
  report_ = report[0];
  char listening = 0;
  if (child_ < 0 || read(report_, &listening, 1) != 1) {
    if (child_ > 0) waitpid(child_, nullptr, 0);
    child_ = -1;
  }
}

ForeignServer::~ForeignServer() {
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (report_ >= 0) close(report_);
}

// The 5 second wait outlasts the child's 2 quiet seconds. The count is sent once, so a second call
// finds the pipe ended and returns nothing.
std::optional<long> ForeignServer::BytesReceived() {
  long received = 0;
  pollfd wait{report_, POLLIN, 0};
  if (poll(&wait, 1, 5000) != 1 || read(report_, &received, sizeof received) != sizeof received) return std::nullopt;
  return received;
}

}  // namespace reliability
