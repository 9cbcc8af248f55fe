#pragma once

#include <cstdint>
#include <string>

namespace soak {

// Follows the emulator's log for signs that it crashed or a sanitizer
// caught it; reads only what was added since the last look.
class EmulatorLogWatch {
 public:
  explicit EmulatorLogWatch(std::string path) : path_(std::move(path)) {}
  // The first new line that reports a crash, or "" when there is none.
  std::string NextCrashReport();

 private:
  std::string path_;
  uint64_t offset_ = 0;
  std::string partialLine_;
};

}  // namespace soak
