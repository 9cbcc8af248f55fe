#pragma once

#include <unistd.h>

#include <utility>

namespace posix {

// Owns one file descriptor and closes it once: on destruction, on reset, or
// never if released. Moving hands the descriptor over.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Close(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  explicit operator bool() const { return IsOpen(); }

  // Closes the descriptor held, if any, and takes `fd`.
  void Reset(int fd = -1) {
    Close();
    fd_ = fd;
  }
  // Hands the descriptor to the caller, who closes it.
  [[nodiscard]] int Release() { return std::exchange(fd_, -1); }

 private:
  void Close() {
    // After close() fails the descriptor is gone all the same on Linux:
    // closing it again could close one another thread just opened.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
};

}  // namespace posix
