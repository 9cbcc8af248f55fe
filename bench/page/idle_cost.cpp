// The page left open on a touchpad nobody changes: what its reads cost. The
// page runs against the real emulator over its socket for a while shown and
// a while minimised, in real time. Prints, per minute, the requests the
// emulator answered and the CPU time of the page's process (all threads) and
// of its UI thread, and the UI thread's time per read. The minimised run is
// the floor (the headless loop's own wake-ups, ten a second), which the time
// per read leaves out.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "page_on_emulator.h"

namespace {
using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

struct Cost {
  double requestsPerMinute, processCpuMsPerMinute, uiCpuMsPerMinute;
};

// Runs the UI thread for `seconds` of real time, moving the dispatcher's
// clock along with it, as a window's main loop would.
Cost Measure(OrvaneTouchpad::PageOnEmulator& open, double seconds) {
  platform::headless::HeadlessUi& ui = open.ui;
  const long requests = open.RequestsAnswered();
  const double process = ProcessCpuSeconds(), thread = ThreadCpuSeconds();
  const auto start = Clock::now();
  std::chrono::milliseconds advanced{0};
  while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
    open.Turn([] { return false; }, std::chrono::milliseconds(100));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    ui.dispatcher->AdvanceTime(elapsed - advanced);
    advanced = elapsed;
  }
  const double perMinute = 60.0 / seconds;
  const long answered = open.RequestsAnswered() - requests;
  const double ui_ms = (ThreadCpuSeconds() - thread) * 1000;
  return {answered * perMinute, (ProcessCpuSeconds() - process) * 1000 * perMinute, ui_ms * perMinute};
}
}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20;
  using namespace OrvaneTouchpad;
  PageOnEmulator open;
  if (!open.ShowsSettings()) return 1;

  const Cost shown = Measure(open, seconds);
  open.ui.window->ReportShown(false);
  const Cost hidden = Measure(open, seconds);
  std::printf("figure idle_shown_requests %.1f requests/min\n", shown.requestsPerMinute);
  std::printf("figure idle_shown_process_cpu %.1f ms/min\n", shown.processCpuMsPerMinute);
  std::printf("figure idle_shown_ui_thread_cpu %.1f ms/min\n", shown.uiCpuMsPerMinute);
  // Less the floor the minimised run shows, what one read costs the UI thread.
  const double perRead =
      shown.requestsPerMinute > 0 ? (shown.uiCpuMsPerMinute - hidden.uiCpuMsPerMinute) / shown.requestsPerMinute : 0;
  std::printf("figure idle_ui_thread_per_read %.3f ms\n", perRead);
  std::printf("figure idle_hidden_requests %.1f requests/min\n", hidden.requestsPerMinute);
  std::printf("figure idle_hidden_process_cpu %.1f ms/min\n", hidden.processCpuMsPerMinute);
  std::printf("figure idle_hidden_ui_thread_cpu %.1f ms/min\n", hidden.uiCpuMsPerMinute);
  return 0;
}
