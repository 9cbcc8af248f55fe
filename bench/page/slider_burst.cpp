// A user sweeping a slider: 1000 value changes to the real emulator over its
// socket, as fast as the page raises them. Each write goes on top of a read
// made after the change, and the changes made while one is out join the next,
// so a burst costs fewer requests than changes. Prints the changes per second
// until the touchpad holds the last one, the requests it took, the time of
// one change on a quiet page, and the process's peak memory.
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
  const double b = shown == 5 ? 2 : 5;
  const long idle = settle();
  platform::headless::UserDrag(*page->PalmRejectionSlider, a);
  const long perChange = settle() - idle;

  // The touchpad holds `shown` (the slider's value) and no request is out.
  auto holds = [&](double value) {
    const std::string want = "Palm_Level=" + std::to_string(static_cast<int>(value) - 1) + "\n";
    return linux_test::ReadFile(open.emulator.StatePath()).find(want) != std::string::npos;
  };
  const auto oneStart = std::chrono::steady_clock::now();
  platform::headless::UserDrag(*page->PalmRejectionSlider, b);
  open.Turn([&] { return holds(b); }, std::chrono::seconds(10));
  const double oneChangeMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - oneStart).count();
  const long quiet = settle();

  const long rssBefore = StatusKiB("VmRSS");
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kChanges; ++i) platform::headless::UserDrag(*page->PalmRejectionSlider, i % 2 ? a : b);
  const double last = page->PalmRejectionSlider->Value();
  // Done once the touchpad holds the last change and no request has been
  // answered for a while; the time is that of the last answer.
  auto lastAnswer = start;
  long answered = open.RequestsAnswered();
  const bool done = open.Turn(
      [&] {
        const long now = open.RequestsAnswered();
        if (now != answered) answered = now, lastAnswer = std::chrono::steady_clock::now();
        return holds(last) && std::chrono::steady_clock::now() - lastAnswer > std::chrono::milliseconds(300);
      },
      std::chrono::seconds(120));
  const double seconds = std::chrono::duration<double>(lastAnswer - start).count();
  const long requests = answered - quiet;
  const long peak = StatusKiB("VmHWM");

  const std::string state = linux_test::ReadFile(open.emulator.StatePath());
  std::printf("one change on a quiet page: %ld requests, %.2f ms until the touchpad holds it\n", perChange,
              oneChangeMs);
  std::printf("%d slider changes: the touchpad held the last after %.3f s and %ld requests\n", kChanges, seconds,
              requests);
  std::printf("the slider shows %.0f; the emulator holds:\n%s", page->PalmRejectionSlider->Value(), state.c_str());
  std::printf("figure slider_burst_writes_per_second %.0f changes/s\n", kChanges / seconds);
  std::printf("figure slider_burst_requests %ld requests\n", requests);
  std::printf("figure slider_one_change_to_touchpad %.2f ms\n", oneChangeMs);
  std::printf("figure slider_burst_peak_rss %.1f MiB\n", peak / 1024.0);
  std::printf("figure slider_burst_rss_growth %.1f MiB\n", (peak - rssBefore) / 1024.0);
  return done ? 0 : 1;
}
