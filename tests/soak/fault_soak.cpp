// Seeded random scenarios on the real settings page against the real emulator
// over real sockets: user actions on one UI thread turning a GLib main loop,
// interleaved with emulator faults. Checks that the UI thread never stalls,
// that the state file always loads, and that once the faults stop a last
// edit is exactly what the emulator keeps.

#include <glib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/glib/glib_dispatcher.h"
#include "backends/linux/socket_backends.h"
#include "command_line.h"
#include "device/touchpad_settings.h"
#include "emulator_faults.h"
#include "emulator_log.h"
#include "emulator_process.h"
#include "page/main_page.h"
#include "platform/custom_device.h"
#include "platform/device_watcher.h"
#include "platform/failure.h"
#include "settings_client.h"
#include "soak_ui.h"
#include "state_check.h"
#include "testing/headless/ui/elements.h"
#include "testing/headless/ui/pointer_input.h"
#include "testing/headless/ui/user_input.h"
#include "timed_dispatcher.h"

namespace soak {
namespace {

using namespace std::chrono_literals;
using OrvaneTouchpad::MainPage;
using OrvaneTouchpad::TouchpadSettings;

constexpr const char* kUsage =
    "usage: orvane-fault-soak [--seed N] [--scenarios N] [--duration SECONDS] [--steps N]\n"
    "                         [--stall-limit-ms MS] [--verbose]\n"
    "  runs N scenarios (20), or as many as fit in SECONDS when only that is given;\n"
    "  scenario i uses seed N+i, so --seed N+i --scenarios 1 replays it alone.\n";

// The quiet time after the faults stop outlasts the longest answer delay, so
// no late write overtakes the last edit.
constexpr auto kQuietTime = std::chrono::milliseconds(EmulatorFaults::kMaxDelayMs + 200);
// An action the UI thread has not run by then means it is stuck, not slow.
constexpr auto kUiDeadline = 10s;

struct Options {
  uint64_t seed = 0;
  uint64_t scenarios = 20;
  double durationSeconds = 0;  // 0: no time limit
  uint64_t steps = 30;
  double stallLimitMs = 50;
  bool verbose = false;
};

struct Counts {
  uint64_t scenarios = 0, userActions = 0, faults = 0, finalChecks = 0, stateChecks = 0;
};

class Soak {
 public:
  Soak(const Options& options, TimedDispatcher& ui, SoakUi& soakUi, linux_test::EmulatorProcess& emulator)
      : options_(options),
        ui_(ui),
        soakUi_(soakUi),
        emulator_(emulator),
        faults_(
            emulator, [this](const std::string& text) { Step(text); },
            [this](const std::string& text) { Violation(text); }) {}

  // Runs every scenario; returns when they are done or the UI thread is stuck.
  void Run();
  void Violation(const std::string& text);
  int Violations() const { return violations_; }
  const Counts& Figures() const { return counts_; }
  const std::map<std::string, uint64_t>& FaultsByKind() const { return faults_.ByKind(); }

 private:
  void Scenario(uint64_t index, uint64_t seed);
  bool OpenPage();
  void ClosePage();
  void UserStep(std::mt19937_64& random);
  void PointerDrag(std::mt19937_64& random);
  void CheckStateFile();
  void CheckLastEdit(std::mt19937_64& random);
  bool WaitUntilEditable();
  // Runs `action` on the UI thread and waits for it; false when it did not
  // run in time (a violation).
  bool OnUi(const std::function<void()>& action);
  void Step(const std::string& text);
  void CheckEmulatorLog();

 public:
  void CheckStalls(const std::string& when);

 private:
  Options options_;
  TimedDispatcher& ui_;
  SoakUi& soakUi_;
  linux_test::EmulatorProcess& emulator_;
  std::shared_ptr<MainPage> page_;  // touched on the UI thread only
  EmulatorLogWatch log_{emulator_.LogPath()};
  EmulatorFaults faults_;
  bool stateSeen_ = false;  // once written, the state file may never vanish

  std::mutex mutex_;  // violations come from the UI thread too
  std::atomic<int> violations_ = 0;
  bool stuck_ = false;
  uint64_t scenarioIndex_ = 0, scenarioSeed_ = 0;
  bool scenarioReported_ = false;
  std::vector<std::string> trace_;
  Counts counts_;
};

void Soak::Step(const std::string& text) {
  std::lock_guard lock(mutex_);
  trace_.push_back(text);
  if (options_.verbose) std::cout << "  " << text << std::endl;
}

void Soak::Violation(const std::string& text) {
  std::lock_guard lock(mutex_);
  ++violations_;
  std::cout << "VIOLATION in scenario " << scenarioIndex_ << " (replay: --seed " << scenarioSeed_
            << " --scenarios 1): " << text << std::endl;
  if (scenarioReported_ || options_.verbose) return;
  scenarioReported_ = true;
  std::cout << "  steps so far:\n";
  for (const auto& step : trace_) std::cout << "    " << step << "\n";
  const std::string log = linux_test::ReadFile(emulator_.LogPath());
  const size_t tail = log.size() > 3000 ? log.find('\n', log.size() - 3000) + 1 : 0;
  std::cout << "  emulator log, last lines:\n" << log.substr(tail) << std::flush;
}

bool Soak::OnUi(const std::function<void()>& action) {
  if (stuck_) return false;
  auto done = std::make_shared<std::promise<void>>();
  auto ran = done->get_future();
  ui_.RunAsync(platform::DispatcherPriority::Normal, [action, done] {
    // Fulfilled even when the action throws; the dispatcher reports that.
    struct Signal {
      std::promise<void>& done;
      ~Signal() { done.set_value(); }
    } signal{*done};
    action();
  });
  if (ran.wait_for(kUiDeadline) == std::future_status::ready) return true;
  stuck_ = true;
  Violation("the UI thread did not run an action within 10 s");
  // The loop will not come back to be stopped, and the waiting action holds
  // references into this frame.
  std::_Exit(1);
}

void Soak::Run() {
  const auto start = std::chrono::steady_clock::now();
  const bool timed = options_.durationSeconds > 0;
  const auto deadline = start + std::chrono::duration<double>(options_.durationSeconds);
  for (uint64_t i = 0; !stuck_; ++i) {
    if (timed ? std::chrono::steady_clock::now() >= deadline : i >= options_.scenarios) break;
    if (timed && options_.scenarios > 0 && i >= options_.scenarios) break;
    Scenario(i, options_.seed + i);
  }
  faults_.End();  // fails what still hangs, so it lets go of the page
  CheckEmulatorLog();
}

void Soak::Scenario(uint64_t index, uint64_t seed) {
  {
    std::lock_guard lock(mutex_);
    scenarioIndex_ = index;
    scenarioSeed_ = seed;
    scenarioReported_ = false;
    trace_.clear();
  }
  if (options_.verbose) std::cout << "scenario " << index << " (seed " << seed << ")" << std::endl;
  std::mt19937_64 random(seed);

  // Each scenario starts from a fresh emulator with factory settings, so it
  // replays alone.
  faults_.StartFresh();
  stateSeen_ = false;

  if (OpenPage()) {
    std::uniform_int_distribution<int> percent(0, 99), pauseMs(0, 20);
    for (uint64_t step = 0; step < options_.steps && !stuck_; ++step) {
      if (percent(random) < 55) {
        UserStep(random);
      } else {
        ++counts_.faults;
        faults_.InjectOne(random);
      }
      CheckStateFile();
      std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
    }
    Step("faults stop");
    faults_.StopInjecting();
    std::this_thread::sleep_for(kQuietTime);
    CheckLastEdit(random);
  }
  ClosePage();
  CheckEmulatorLog();
  CheckStalls("during this scenario");
  ++counts_.scenarios;
}

bool Soak::OpenPage() {
  Step("open the page");
  if (!OnUi([this] {
        TouchpadSettings = {};
        page_ = MainPage::Create();
      })) {
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  bool ready = false;
  while (!ready && std::chrono::steady_clock::now() < deadline) {
    if (!OnUi([&] { ready = TouchpadSettings.PageReady; })) return false;
    if (!ready) std::this_thread::sleep_for(2ms);
  }
  if (!ready) Violation("the page did not show the touchpad's settings within 10 s");
  return ready;
}

void Soak::ClosePage() {
  OnUi([this] {
    page_.reset();
    MainPage::CurrentPage = nullptr;
    soakUi_.journal->Clear();
  });
}

void Soak::UserStep(std::mt19937_64& random) {
  using namespace platform::headless;
  ++counts_.userActions;
  std::uniform_int_distribution<int> kind(0, 7), sliderValue(1, 5);
  const int value = sliderValue(random);
  switch (kind(random)) {
    case 0:
      Step("palm slider to " + std::to_string(value));
      OnUi([&] { UserDrag(*page_->PalmRejectionSlider, value); });
      return;
    case 1:
      Step("STV slider to " + std::to_string(value));
      OnUi([&] { UserDrag(*page_->StvLevelSlider, value); });
      return;
    case 2:
      Step("toggle SmartArea");
      OnUi([&] { UserToggle(*page_->SmartAreaToggle); });
      return;
    case 3:
    case 4:
      return PointerDrag(random);
    case 5:
      Step("click reset");
      OnUi([&] { UserClick(*page_->ResetDefaultsButton); });
      return;
    case 6:
      Step("click the device command");
      OnUi([&] { UserClick(*page_->DeviceCommandButton); });
      return;
    default:
      Step("click the system settings link");
      OnUi([&] { UserClick(*page_->SystemSettingsButton); });
      return;
  }
}

// Presses near the rectangle most of the time (its edges and inside move or
// resize it), moves a few times and usually releases; a drag left without
// its release is what a lost pointer capture looks like.
void Soak::PointerDrag(std::mt19937_64& random) {
  double left = 0, top = 0, width = 0, height = 0;
  OnUi([&] {
    left = page_->SmartAreaRect->CanvasLeft();
    top = page_->SmartAreaRect->CanvasTop();
    width = page_->SmartAreaRect->Width();
    height = page_->SmartAreaRect->Height();
  });
  std::uniform_int_distribution<int> percent(0, 99), moves(1, 4);
  std::uniform_real_distribution<float> canvasX(-10, 410), canvasY(-10, 210), jitter(-4, 4);
  float x = canvasX(random), y = canvasY(random);
  if (percent(random) < 70) {
    std::uniform_real_distribution<double> along(0, 1);
    const double edge = percent(random);
    x = static_cast<float>(left + (edge < 25 ? 0 : edge < 50 ? width : along(random) * width)) + jitter(random);
    y = static_cast<float>(top + (edge >= 50 && edge < 75 ? 0
                                  : edge >= 75            ? height
                                                          : along(random) * height)) +
        jitter(random);
  }
  std::string text = "drag from " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
  const bool lonelyRelease = percent(random) < 5;
  if (!lonelyRelease) {
    OnUi([&] { platform::headless::PointerInput(page_->PointerSurface, page_->SmartAreaCanvas).Press(x, y); });
    for (int i = moves(random); i > 0; --i) {
      x = canvasX(random);
      y = canvasY(random);
      text += " to " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
      OnUi([&] { platform::headless::PointerInput(page_->PointerSurface, page_->SmartAreaCanvas).Move(x, y); });
    }
  }
  if (lonelyRelease || percent(random) < 90) {
    text += lonelyRelease ? " (release only)" : ", release";
    OnUi([&] { platform::headless::PointerInput(page_->PointerSurface, page_->SmartAreaCanvas).Release(x, y); });
  } else {
    text += ", no release";
  }
  Step(text);
}

void Soak::CheckStalls(const std::string& when) {
  const double longestMs = ui_.TakeLongestMs();
  if (longestMs <= options_.stallLimitMs) return;
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << "the UI thread stalled " << longestMs << " ms " << when << " (limit "
       << options_.stallLimitMs << " ms)";
  Violation(text.str());
}

void Soak::CheckEmulatorLog() {
  const std::string report = log_.NextCrashReport();
  if (!report.empty()) Violation("the emulator crashed: " + report);
}

void Soak::CheckStateFile() {
  ++counts_.stateChecks;
  const StateOnDisk state = ReadStateFile(emulator_.StatePath());
  if (!state.problem.empty()) return Violation("the state file does not load: " + state.problem);
  if (!state.present && stateSeen_) return Violation("the state file vanished");
  stateSeen_ = stateSeen_ || state.present;
}

// After the faults the page may say a read failed or went unanswered; a user
// then presses the banner's Retry, once a second at most, until the page
// shows the settings again.
bool Soak::WaitUntilEditable() {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  auto lastRetry = std::chrono::steady_clock::time_point{};
  for (;;) {
    bool ready = false;
    bool retried = false;
    const bool mayRetry = std::chrono::steady_clock::now() - lastRetry >= 1s;
    if (!OnUi([&] {
          ready = TouchpadSettings.PageReady;
          auto& banner = dynamic_cast<platform::headless::HeadlessStatusBanner&>(*page_->StatusBanner);
          if (!ready && mayRetry) retried = banner.UserClickAction();
        })) {
      return false;
    }
    if (ready) return true;
    if (retried) {
      Step("retry from the banner");
      lastRetry = std::chrono::steady_clock::now();
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// One more slider move; the touchpad must end up holding exactly what the
// page holds, on disk and in the emulator's answer.
void Soak::CheckLastEdit(std::mt19937_64& random) {
  if (!WaitUntilEditable()) return Violation("the page did not show the touchpad's settings again within 5 s");
  // A step of the slider's five (1 to 5) other than the one it shows, so the
  // move is a change.
  std::uniform_int_distribution<int> sliderValue(1, 5);
  int value = sliderValue(random);
  bool taken = false;
  WritableSettings expected{};
  if (!OnUi([&] {
        if (page_->PalmRejectionSlider->Value() == value) value = value % 5 + 1;
        taken = platform::headless::UserDrag(*page_->PalmRejectionSlider, value);
        expected = WritableOf(TouchpadSettings.Current);
      })) {
    return;
  }
  Step("last edit: palm slider to " + std::to_string(value));
  if (!taken) return Violation("the palm slider did not take the last edit");
  std::optional<WritableSettings> held;
  const bool kept = linux_test::WaitFor(
      [&] {
        held = ReadStateFile(emulator_.StatePath()).settings;
        return held == expected;
      },
      5s);
  if (!kept) {
    return Violation("the state file holds " + (held ? Describe(*held) : std::string("nothing")) + ", the page " +
                     Describe(expected));
  }
  std::this_thread::sleep_for(50ms);  // a write that should not exist would land now
  const auto answered = ReadThroughSocket(emulator_.SocketPath());
  held = ReadStateFile(emulator_.StatePath()).settings;
  if (answered != expected || held != expected) {
    return Violation("after the last edit the emulator answers " +
                     (answered ? Describe(*answered) : std::string("nothing")) + " and keeps " +
                     (held ? Describe(*held) : std::string("nothing")) + ", the page holds " + Describe(expected));
  }
  ++counts_.finalChecks;
}

void Report(const Soak& soak, const StallFigures& stalls, const Options& options, double seconds) {
  const Counts& counts = soak.Figures();
  std::printf("scenarios %llu, user actions %llu, faults %llu, state file checks %llu, last edits kept %llu, %.0f s\n",
              static_cast<unsigned long long>(counts.scenarios), static_cast<unsigned long long>(counts.userActions),
              static_cast<unsigned long long>(counts.faults), static_cast<unsigned long long>(counts.stateChecks),
              static_cast<unsigned long long>(counts.finalChecks), seconds);
  std::printf("faults by kind:");
  for (const auto& [kind, count] : soak.FaultsByKind())
    std::printf(" %s %llu;", kind.c_str(), static_cast<unsigned long long>(count));
  std::printf(
      "\nUI thread over %zu dispatched actions: wait max %.2f ms, p99 %.2f ms; run max %.2f ms, p99 %.2f ms; "
      "%zu over the limit of %.0f ms\n",
      stalls.actions, stalls.maxWaitMs, stalls.p99WaitMs, stalls.maxRunMs, stalls.p99RunMs, stalls.overLimit,
      options.stallLimitMs);
  // A long wait after short runs means the thread was not scheduled: the
  // load says how busy the machine was.
  std::printf("load average at the end: %s", linux_test::ReadFile("/proc/loadavg").c_str());
  std::printf("violations %d\nreplay with --seed %llu\n", soak.Violations(),
              static_cast<unsigned long long>(options.seed));
  std::fflush(stdout);
}

int Run(const Options& options) {
  std::cout << "fault soak: seed " << options.seed << ", ";
  if (options.durationSeconds > 0) std::cout << options.durationSeconds << " s, ";
  if (options.scenarios > 0) std::cout << options.scenarios << " scenarios, ";
  std::cout << options.steps << " steps each" << std::endl;
  linux_test::TempFolder folder;
  linux_test::EmulatorProcess emulator(folder.path);
  // The page's watcher looks where this emulator publishes.
  setenv("ORVANE_TOUCHPAD_DEVICE_DIR", emulator.DeviceDir().c_str(), 1);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  Soak* running = nullptr;
  auto loopDispatcher = std::make_shared<platform::glib::GLibDispatcher>([&running](std::exception_ptr error) {
    std::string what = "unknown";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    if (running) running->Violation("an action on the UI thread threw: " + what);
  });
  auto dispatcher = std::make_shared<TimedDispatcher>(loopDispatcher);
  int violations = 0;
  {
    SoakUi ui(dispatcher);
    platform::linux_backend::UseSocketDeviceBackends();
    Soak soak(options, *dispatcher, ui, emulator);
    running = &soak;

    // A steady trickle of empty actions: a stalled loop shows even while the
    // page has nothing queued.
    std::atomic<bool> probing = true;
    std::thread probe([&] {
      while (probing) {
        dispatcher->RunAsync(platform::DispatcherPriority::Normal, [] {});
        std::this_thread::sleep_for(10ms);
      }
    });
    const auto start = std::chrono::steady_clock::now();
    std::thread driver([&] {
      soak.Run();
      std::this_thread::sleep_for(200ms);  // the failures the last kill caused arrive
      probing = false;
      g_main_loop_quit(loop);
    });
    g_main_loop_run(loop);
    driver.join();
    probe.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    soak.CheckStalls("after the last scenario");
    const StallFigures stalls = dispatcher->Figures(options.stallLimitMs);
    Report(soak, stalls, options, seconds);
    violations = soak.Violations();
    running = nullptr;
    platform::SetCustomDeviceBackend(nullptr);
    platform::SetDeviceWatcherBackend(nullptr);
  }
  g_main_loop_unref(loop);
  return violations == 0 ? 0 : 1;
}

}  // namespace
}  // namespace soak

int main(int argc, char** argv) {
  soak::CommandLine line(argc, argv);
  line.OnlyKnown(soak::kUsage, {"--seed", "--scenarios", "--duration", "--steps", "--stall-limit-ms", "--verbose"});
  soak::Options options;
  options.seed = line.Has("--seed") ? line.Number("--seed", 0) : soak::FreshSeed();
  options.durationSeconds = line.Decimal("--duration", 0);
  // A duration alone runs as many scenarios as fit.
  options.scenarios = line.Number("--scenarios", options.durationSeconds > 0 ? 0 : 20);
  options.steps = line.Number("--steps", 30);
  options.stallLimitMs = line.Decimal("--stall-limit-ms", 50);
  options.verbose = line.Has("--verbose");
  try {
    return soak::Run(options);
  } catch (const std::exception& error) {
    std::cerr << "fault soak: " << error.what() << std::endl;
    return 1;
  }
}
