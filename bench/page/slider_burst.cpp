// A user sweeping a slider: 1000 value changes, each a settings write to the
// real emulator over its socket, as fast as the page raises them. Prints the
// writes per second the emulator took and the process's peak memory.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "device/touchpad_settings.h"
#include "emulator_process.h"
#include "page/main_page.h"
#include "platform/custom_device.h"
#include "platform/headless/ui/headless_ui.h"
#include "platform/headless/ui/user_input.h"
#include "platform/linux/socket_custom_device.h"
#include "platform/linux/worker_loop.h"
#include "protocol/linux/heap_tuning.h"

namespace {


// A "Vm..." line of /proc/self/status, in KiB.
long StatusKiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  }
  return -1;
}

// The emulator's count of answered requests, from its status line.
long RequestsAnswered(const linux_test::EmulatorProcess& emulator) {
  const std::string status = emulator.Control("status");
  const auto at = status.find("requests ");
  return at == std::string::npos ? -1 : std::stol(status.substr(at + 9));
}

}  // namespace

int main(int argc, char** argv) {
  const int kChanges = argc > 1 ? std::atoi(argv[1]) : 1000;
  using namespace OrvaneTouchpad;
  touchpad_protocol::KeepLargeBuffersResident();
  linux_test::TempFolder folder;
  linux_test::EmulatorProcess emulator(folder.path);
  emulator.Start();

  platform::headless::HeadlessUi ui;
  auto loop = std::make_shared<platform::linux_backend::WorkerLoop>();
  platform::SetCustomDeviceBackend(std::make_shared<platform::linux_backend::SocketCustomDeviceBackend>(loop));
  auto page = MainPage::Create();
  ui.watchers->Last()->ReportAdded(emulator.SocketPath());
  if (!ui.dispatcher->RunUntil([] { return TouchpadSettings.PageReady; })) {
    std::fprintf(stderr, "the page never showed the emulator's settings\n");
    return 1;
  }

  // One change first, to learn how many requests a change costs once quiet.
  auto settle = [&] {
    long before = -2;
    long now = RequestsAnswered(emulator);
    while (now != before) {
      ui.dispatcher->RunUntil([] { return false; }, std::chrono::milliseconds(50));
      before = now;
      now = RequestsAnswered(emulator);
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
  const bool done = ui.dispatcher->RunUntil([&] { return RequestsAnswered(emulator) >= expected; },
                                            std::chrono::seconds(120));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long peak = StatusKiB("VmHWM");

  const std::string state = linux_test::ReadFile(emulator.StatePath());
  std::printf("%d slider changes, %ld requests each: %ld of %ld answered in %.3f s\n", kChanges, perChange,
              RequestsAnswered(emulator) - idle - perChange, perChange * kChanges, seconds);
  std::printf("the slider shows %.0f; the emulator holds:\n%s", page->PalmRejectionSlider->Value(), state.c_str());
  std::printf("figure slider_burst_writes_per_second %.0f writes/s\n", kChanges / seconds);
  std::printf("figure slider_burst_peak_rss %.1f MiB\n", peak / 1024.0);
  std::printf("figure slider_burst_rss_growth %.1f MiB\n", (peak - rssBefore) / 1024.0);
  page.reset();
  MainPage::CurrentPage = nullptr;
  platform::SetCustomDeviceBackend(nullptr);
  return done ? 0 : 1;
}
