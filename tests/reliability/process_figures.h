#pragma once

#include <chrono>
#include <cstddef>

namespace reliability {

// What this process holds right now, read from /proc.
size_t OpenDescriptors();
size_t ResidentKiB();
// User and system time this process has used so far.
std::chrono::microseconds CpuTime();

// Figures gathered across the suite and printed once at its end.
struct SuiteFigures {
  int faultsTried = 0;
  int faultsHeld = 0;  // the fault was met by the sound behaviour
  size_t descriptorsAtStart = 0;
  size_t residentKiBAtStart = 0;
  long writesLost = 0;
};
SuiteFigures& Figures();
// Counts one fault tried; `held` is whether the test's checks passed.
void CountFault(bool held);

}  // namespace reliability
