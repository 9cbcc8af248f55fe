#pragma once

#include <optional>
#include <string>

#include "posix/unique_fd.h"

namespace touchpad_emulator {

// One emulator per device directory: a second one would take over the
// first's socket name, and the first would then remove the second's socket
// when it stops. The lock is held until the process ends.
class InstanceLock {
 public:
  // Takes the lock file in `deviceDir` and writes this process's id into it.
  // Returns an error text naming the running emulator's pid when it is held.
  std::optional<std::string> Take(const std::string& deviceDir);

 private:
  posix::UniqueFd fd_;
};

inline constexpr const char* kInstanceLockName = "orvane-touchpad-emulator.lock";

}  // namespace touchpad_emulator
