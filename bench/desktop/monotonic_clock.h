#pragma once

#include <cstdint>
#include <ctime>

namespace desktop_bench {

// CLOCK_MONOTONIC in nanoseconds: the same clock in every process.
inline int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace desktop_bench
