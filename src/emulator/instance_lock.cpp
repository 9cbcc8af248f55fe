/*
 * Keeps a second emulator out of a device directory with an flock on a file there; the file's text
 * is only the holder's pid, for the loser's error message. The lock goes with the open descriptor,
 * so the kernel drops it when the process ends and a leftover file blocks nobody.
 */
#include "emulator/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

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

std::optional<std::string> InstanceLock::Take(const std::string& deviceDir) {
  const std::string path = deviceDir + "/" + kInstanceLockName;
  posix::UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
  if (!fd) return "cannot open the lock file " + path + ": " + std::strerror(errno);
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return path + " is not a regular file";
  }
  if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    // Saved because building the message can change errno before strerror reads it.
    const int err = errno;
    return err == EWOULDBLOCK ? "another emulator (pid " + ReadPid(fd.Get()) + ") already serves " + deviceDir
                              : "cannot lock " + path + ": " + std::strerror(err);
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  // Written only under the lock, so a loser never wipes the holder's pid.
  if (ftruncate(fd.Get(), 0) != 0 || pwrite(fd.Get(), pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    return "cannot write " + path + ": " + std::strerror(errno);
  }
  // The returns above close the local descriptor instead, which gives the lock up.
  fd_ = std::move(fd);
  return std::nullopt;
}

}  // namespace touchpad_emulator
