#include "emulator/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace touchpad_emulator {
namespace {

std::string ReadPid(int fd) {
  char text[32] = {};
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  std::string pid(text, n > 0 ? static_cast<size_t>(n) : 0);
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  return pid.empty() ? "unknown" : pid;
}

}  // namespace

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

std::optional<std::string> InstanceLock::Take(const std::string& deviceDir) {
  const std::string path = deviceDir + "/" + kInstanceLockName;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return "cannot open the lock file " + path + ": " + std::strerror(errno);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return path + " is not a regular file";
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    std::string error = err == EWOULDBLOCK ? "another emulator (pid " + ReadPid(fd) + ") already serves " + deviceDir
                                           : "cannot lock " + path + ": " + std::strerror(err);
    close(fd);
    return error;
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    const std::string error = "cannot write " + path + ": " + std::strerror(errno);
    close(fd);
    return error;
  }
  fd_ = fd;
  return std::nullopt;
}

}  // namespace touchpad_emulator
