/*
 * Writes each line to stderr behind a local time stamp; an atomic flag, off at first, decides
 * whether LogVerbose passes its line on to Log.
 */
#include "emulator/log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace touchpad_emulator {
namespace {
std::atomic<bool> verboseLogging{false};
}

void Log(std::string_view line) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Milliseconds within the current second: 12345678 since the epoch gives 678.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
  // A string_view need not end in a null byte, so its length goes in as the precision.
  std::fprintf(stderr, "%s.%03d orvane-touchpad-emulator: %.*s\n", stamp, static_cast<int>(millis),
               static_cast<int>(line.size()), line.data());
}

void LogVerbose(std::string_view line) {
  if (verboseLogging) Log(line);
}

void SetVerboseLogging(bool verbose) { verboseLogging = verbose; }

}  // namespace touchpad_emulator
