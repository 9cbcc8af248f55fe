#include "emulator/readiness.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "posix/unique_fd.h"

namespace touchpad_emulator {
namespace {

constexpr std::string_view kReady = "READY=1\n";

// The descriptor is closed after the line: the reader's end then sees the
// end of the stream.
std::optional<std::string> WriteReady(posix::UniqueFd fd) {
  if (write(fd.Get(), kReady.data(), kReady.size()) != static_cast<ssize_t>(kReady.size()))
    return std::string("cannot write to the ready fd: ") + std::strerror(errno);
  return std::nullopt;
}

// The service manager's notification protocol: one datagram to a Unix
// socket, named by a path or, after '@', in the abstract namespace.
std::optional<std::string> NotifyServiceManager(std::string_view socketName) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketName.size() < 2 || socketName.size() >= sizeof address.sun_path ||
      (socketName.front() != '/' && socketName.front() != '@')) {
    return "NOTIFY_SOCKET is not a socket address";
  }
  std::memcpy(address.sun_path, socketName.data(), socketName.size());
  if (socketName.front() == '@') address.sun_path[0] = '\0';
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketName.size());
  const posix::UniqueFd fd(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fd) return std::string("cannot create the notification socket: ") + std::strerror(errno);
  const std::string_view message = kReady.substr(0, kReady.size() - 1);
  const ssize_t n = sendto(fd.Get(), message.data(), message.size(), MSG_NOSIGNAL,
                           reinterpret_cast<const sockaddr*>(&address), length);
  if (n != static_cast<ssize_t>(message.size())) return std::string("cannot notify readiness: ") + std::strerror(errno);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> AnnounceReady(std::optional<int> readyFd, const char* notifySocket) {
  std::optional<std::string> error;
  if (readyFd) error = WriteReady(posix::UniqueFd(*readyFd));
  if (notifySocket && *notifySocket) {
    if (auto notifyError = NotifyServiceManager(notifySocket)) error = notifyError;
  }
  return error;
}

}  // namespace touchpad_emulator
