/*
 * Publishes listening Unix sockets and tells which user is at the other end of a connection.
 * PrepareSocketDirectory has to accept the folder before ListenAt binds in it, because ListenAt
 * removes and renames names there and counts on other users being unable to do the same. PeerUid
 * supplies the uid that IsTrustedPeer judges.
 */
#include "emulator/unix_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace touchpad_emulator {
namespace {

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// "/x.sock" gives an empty string, which still works because ListenAt puts a slash after it.
std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

std::optional<std::string> PrepareSocketDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return SystemError("cannot create " + path);
  struct stat info {};
  // An existing entry passes mkdir with EEXIST, so its kind, owner and mode are checked here.
  // lstat does not follow a link, so a link to a directory is refused too.
  if (lstat(path.c_str(), &info) != 0) return SystemError("cannot inspect " + path);
  if (!S_ISDIR(info.st_mode)) return path + " is not a directory";
  if (info.st_uid != geteuid()) return path + " is owned by another user (uid " + std::to_string(info.st_uid) + ")";
  if (info.st_mode & (S_IWGRP | S_IWOTH)) return path + " is writable by others; make it 0700";
  return std::nullopt;
}

posix::UniqueFd ListenAt(const std::string& path, std::string& error) {
  // The pid keeps processes apart. The rename frees the name again, so one process can publish
  // several sockets in turn.
  const std::string temporary = Folder(path) + "/.binding-" + std::to_string(getpid());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The temporary name is the one bound and the final one is what clients connect to, so both must
  // fit with their null byte.
  if (temporary.size() >= sizeof address.sun_path || path.size() >= sizeof address.sun_path) {
    error = "socket path too long (at most " + std::to_string(sizeof address.sun_path - 1) + " bytes): " + path;
    return {};
  }
  std::memcpy(address.sun_path, temporary.c_str(), temporary.size() + 1);
  posix::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd) {
    error = SystemError("cannot create a socket");
    return {};
  }
  unlink(temporary.c_str());
  constexpr int kBacklog = 64;
  // The order matters: nobody can connect before listen, and by then the mode is 0600. The rename
  // keeps the bound socket and replaces a leftover name at the path in one step.
  const bool ok = bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                  chmod(temporary.c_str(), 0600) == 0 && listen(fd.Get(), kBacklog) == 0 &&
                  rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    // Formatted before the unlink, which can change errno.
    error = SystemError("cannot publish " + path);
    unlink(temporary.c_str());
    return {};
  }
  return fd;
}

std::optional<uid_t> PeerUid(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  // The kernel recorded these credentials when the connection was made; the peer does not send
  // them itself.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return std::nullopt;
  return credentials.uid;
}

bool IsTrustedPeer(uid_t peer) { return peer == 0 || peer == geteuid(); }

}  // namespace touchpad_emulator
