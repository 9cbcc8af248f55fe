#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::linux_backend {

// What one inotify record on the device directory means for the watcher.
struct DirectoryChange {
  enum class Kind { Appeared, Disappeared, DirectoryGone, Overflow };
  Kind kind;
  std::string name;  // empty for DirectoryGone and Overflow
};

// Decodes the records one read() of an inotify descriptor returned. Stops at
// the first record that does not fit in `bytes`; records of no interest are
// skipped.
std::vector<DirectoryChange> ParseInotifyEvents(std::span<const uint8_t> bytes);

}  // namespace platform::linux_backend
