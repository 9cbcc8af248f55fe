// A user sweeping a slider: 1000 value changes, each a settings write to the
// real emulator over its socket, as fast as the page raises them. Prints the
// writes per second the emulator took and the process's peak memory.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "page_on_emulator.h"
#include "posix/heap_tuning.h"
#include "testing/headless/ui/user_input.h"

namespace {

// A "Vm..." line of /proc/self/status, in KiB.
long StatusKiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int kChanges = argc > 1 ? std::atoi(argv[1]) : 1000;
  using namespace OrvaneTouchpad;
  touchpad_protocol::KeepLargeBuffersResident();
  PageOnEmulator open;
  if (!open.ShowsSettings()) return 1;
  const std::shared_ptr<MainPage>& page = open.page;

  // One change first, to learn how many requests a change costs once quiet.
  auto settle = [&] {
    long before = -2;
    long now = open.RequestsAnswered();
    while (now != before) {
      open.Turn([] { return false; }, std::chrono::milliseconds(50));
      before = now;
      now = open.RequestsAnswered();
    }
    return now;
  };
  // Two values other than the one shown, so that every drag is a change.
  const double shown = page->PalmRejectionSlider->Value();
  const double a = shown == 3 ? 4 : 3;
  const double b = shown == 7 ? 8 : 7;
  const long idle = settle();
  platform::headless::UserDrag(*page->PalmRejectionSlider, a);
  const long perChange = settle() - idle;

  const long rssBefore = StatusKiB("VmRSS");
  const long expected = idle + perChange * (kChanges + 1);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kChanges; ++i) platform::headless::UserDrag(*page->PalmRejectionSlider, i % 2 ? a : b);
  const bool done = open.Turn([&] { return open.RequestsAnswered() >= expected; }, std::chrono::seconds(120));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long peak = StatusKiB("VmHWM");

  const std::string state = linux_test::ReadFile(open.emulator.StatePath());
  std::printf("%d slider changes, %ld requests each: %ld of %ld answered in %.3f s\n", kChanges, perChange,
              open.RequestsAnswered() - idle - perChange, perChange * kChanges, seconds);
  std::printf("the slider shows %.0f; the emulator holds:\n%s", page->PalmRejectionSlider->Value(), state.c_str());
  std::printf("figure slider_burst_writes_per_second %.0f writes/s\n", kChanges / seconds);
  std::printf("figure slider_burst_peak_rss %.1f MiB\n", peak / 1024.0);
  std::printf("figure slider_burst_rss_growth %.1f MiB\n", (peak - rssBefore) / 1024.0);
  return done ? 0 : 1;
}
