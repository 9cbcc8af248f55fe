#pragma once

#include <stdexcept>
#include <string>

namespace touchpadctl {

// The exit statuses scripts rely on; the manual page lists them.
enum class ExitStatus : int {
  Success = 0,
  Usage = 1,
  NoTouchpad = 2,
  Refused = 3,  // the touchpad refused or failed
  TimedOut = 4,
};

// Ends a command: `message` goes to stderr, `status` becomes the exit status.
class CommandFailure : public std::runtime_error {
 public:
  CommandFailure(ExitStatus status, const std::string& message) : std::runtime_error(message), status_(status) {}
  ExitStatus Status() const noexcept { return status_; }

 private:
  ExitStatus status_;
};

}  // namespace touchpadctl
