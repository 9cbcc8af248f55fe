/*
 * Measures this process through /proc and getrusage and keeps one set of figures for the whole
 * run. A global test environment records the starting values before the first test and prints them
 * beside the final ones after the last; tests update the shared figures in between, without a
 * lock.
 */
#include "process_figures.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace reliability {

// With descriptors 0, 1 and 2 open, the listing adds its own as 3: four names are counted and 3 is
// returned. Without /proc the result is 0.
size_t OpenDescriptors() {
  size_t count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
    closedir(dir);
    --count;  // the listing's own descriptor
  }
  return count;
}

size_t ResidentKiB() {
  size_t pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) / 1024;
}

std::chrono::microseconds CpuTime() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto micros = [](const timeval& t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
  return micros(usage.ru_utime) + micros(usage.ru_stime);
}

SuiteFigures& Figures() {
  static SuiteFigures figures;
  return figures;
}

void CountFault(bool held) {
  ++Figures().faultsTried;
  Figures().faultsHeld += held;
}

namespace {

// Prints the suite's figures once every test has run, for the README's table.
class FiguresReport : public testing::Environment {
 public:
  void SetUp() override {
    Figures().descriptorsAtStart = OpenDescriptors();
    Figures().residentKiBAtStart = ResidentKiB();
  }
  void TearDown() override {
    const SuiteFigures& f = Figures();
    std::printf(
        "reliability figures: faults tried %d, held %d; descriptors %zu at start, %zu at end; resident memory "
        "%zu KiB at start, %zu KiB at end; writes lost %ld\n",
        f.faultsTried, f.faultsHeld, f.descriptorsAtStart, OpenDescriptors(), f.residentKiBAtStart, ResidentKiB(),
        f.writesLost);
  }
};

// Registered during static initialization, so it is in place before the tests run; GoogleTest owns
// and deletes the object.
const auto* const kReport = testing::AddGlobalTestEnvironment(new FiguresReport);

}  // namespace
}  // namespace reliability
