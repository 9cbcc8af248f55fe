// Time of one complete device request on the in-memory touchpad: open, fresh
// 124814-byte buffer, send, answer, decode and the page update, with every
// step passing through the dispatcher as on the UI thread.
#include <benchmark/benchmark.h>

#include <memory>

#include "device/requests.h"
#include "device/touchpad_settings.h"
#include "platform/custom_device.h"
#include "simulated_touchpad/in_memory_device_registry.h"
#include "simulated_touchpad/in_memory_touchpad.h"
#include "testing/headless/manual_dispatcher.h"

namespace OrvaneTouchpad {
namespace {

constexpr char kDeviceId[] = "touchpad";

// Stands in for the page and counts the updates that reach it. FeaturesUnknown adds nothing, so a
// request that ends there leaves the count short and fails the check after the loop.
class CountingPage : public TouchpadPage {
 public:
  explicit CountingPage(platform::Dispatcher& dispatcher) : dispatcher_(dispatcher) {}
  platform::Dispatcher& UiDispatcher() override { return dispatcher_; }
  void ShowSettings() override { ++updates; }
  void ApplyUIFunctions() override { ++updates; }
  void FeaturesUnknown() override {}
  void ResetBtnControl() override { ++updates; }
  void DefaultsDecoded() override { ++updates; }

  int64_t updates = 0;

 private:
  platform::Dispatcher& dispatcher_;
};

void RunRequests(benchmark::State& state, platform::AsyncAction (*request)(const std::shared_ptr<TouchpadPage>&)) {
  platform::headless::ManualDispatcher dispatcher;
  auto page = std::make_shared<CountingPage>(dispatcher);
  auto registry = std::make_shared<platform::simulated::InMemoryDeviceRegistry>();
  auto touchpad = std::make_shared<platform::simulated::InMemoryTouchpad>();
  touchpad->RecordRequests(false);
  touchpad->SetSetting(platform::simulated::InMemoryTouchpad::kPalmLevel, 3);
  registry->Add(kDeviceId, touchpad);
  platform::SetCustomDeviceBackend(registry);
  // The settings are global and the library may call this function several times with different
  // iteration counts, so each call starts from fresh values and sets the device id again.
  TouchpadSettings = {};
  TouchpadSettings.DeviceId = kDeviceId;

  for (auto _ : state) {
    request(page);
    // Runs the steps the request has queued on the dispatcher, inside the timed loop, before the
    // next request is made.
    dispatcher.RunPending();
  }
  // Exactly one update per request is expected: 1000 iterations need a count of 1000, and both a
  // lost and a surplus update mark the run as failed.
  if (page->updates != state.iterations()) state.SkipWithError("a request did not reach its page update");
  // Seconds per request, shown beside the loop's own time.
  state.counters["per_request"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The backend is global too; clearing it keeps this run's registry from serving later code.
  platform::SetCustomDeviceBackend(nullptr);
}

void BM_ReadSettings(benchmark::State& state) { RunRequests(state, RequestReadSettings); }
void BM_WriteSettings(benchmark::State& state) { RunRequests(state, RequestWriteSettings); }

BENCHMARK(BM_ReadSettings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSettings)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace OrvaneTouchpad

BENCHMARK_MAIN();
