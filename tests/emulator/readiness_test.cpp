/*
 * Checks the two ways readiness is announced: a datagram to a service manager's socket, and a line
 * on a descriptor handed over for that purpose. The tests hold the receiving ends themselves and
 * compare the bytes that arrive. A result that tests true means failure, and having neither
 * channel is not one.
 */
#include "emulator/readiness.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace touchpad_emulator {
namespace {

// A service manager's notification socket, by path or in the abstract namespace.
class NotifySocket {
 public:
  explicit NotifySocket(const std::string& name) : name_(name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.data(), name.size());
    // On Linux a leading zero byte puts the name in the abstract namespace, so the @ only stands
    // in for it.
    if (name.front() == '@') address.sun_path[0] = '\0';
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The length stops at the end of the name, because in the abstract namespace every byte
    // counted, even a trailing zero, is part of the name.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    bound_ = bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  }
  ~NotifySocket() {
    close(fd_);
    // Only a socket bound to a path leaves a file behind.
    if (name_.front() == '/') unlink(name_.c_str());
  }
  bool Bound() const { return bound_; }
  std::string Receive() const {
    pollfd wait{fd_, POLLIN, 0};
    // The two-second wait turns a datagram that never comes into an empty string instead of a
    // hang.
    if (poll(&wait, 1, 2000) != 1) return {};
    char text[64] = {};
    const ssize_t n = recv(fd_, text, sizeof text, 0);
    return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
  }

 private:
  std::string name_;
  int fd_ = -1;
  bool bound_ = false;
};

TEST(Readiness, TheServiceManagerGetsOneReadyDatagram) {
  const std::string pid = std::to_string(getpid());
  for (const std::string& name : {"/tmp/orvane-notify-" + pid, "@orvane-notify-" + pid}) {
    NotifySocket manager(name);
    ASSERT_TRUE(manager.Bound()) << name;
    EXPECT_FALSE(AnnounceReady(std::nullopt, name.c_str())) << name;
    EXPECT_EQ(manager.Receive(), "READY=1") << name;
  }
  EXPECT_TRUE(AnnounceReady(std::nullopt, "not-a-socket-address"));
  EXPECT_FALSE(AnnounceReady(std::nullopt, nullptr));
}

TEST(Readiness, TheReadyDescriptorGetsOneLineAndIsClosed) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  EXPECT_FALSE(AnnounceReady(pipe[1], nullptr));
  char text[32] = {};
  EXPECT_EQ(read(pipe[0], text, sizeof text), 8);
  EXPECT_STREQ(text, "READY=1\n");
  // End of file shows up only once the write end is closed, so AnnounceReady must close pipe[1]
  // itself, and the test must not.
  EXPECT_EQ(read(pipe[0], text, sizeof text), 0);  // closed: end of file
  close(pipe[0]);
}

}  // namespace
}  // namespace touchpad_emulator
