// One full device request (open, send 124814 bytes, answer, decode,
// continuation on the UI thread, whose loop does the I/O) beside a bare blocking socket ping-pong of
// the same frames to the same emulator, measured in the same run.
#include <glibmm/main.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "backends/glib/glib_dispatcher.h"
#include "backends/linux/socket_custom_device.h"
#include "device/transfer_format.h"
#include "emulator_process.h"
#include "platform/buffer.h"
#include "platform/custom_device.h"
#include "posix/heap_tuning.h"
#include "protocol/transport_frame.h"
#include "raw_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace OrvaneTouchpad;
using platform::AsyncResult;
using platform::CustomDevice;

constexpr int kRounds = 200;
constexpr int kSamples = 9;

// Starts one read through the application's backend; `finished` runs on
// the UI thread once it is decoded. A fresh buffer every time, as the
// requests do.
void StartRequest(platform::CustomDeviceBackend& backend, platform::Dispatcher& ui, const std::string& path,
                  const std::function<void()>& finished) {
  backend.Open(path, platform::DeviceAccessMode::ReadWrite, platform::DeviceSharingMode::Shared)
      .Then(ui, [&ui, &finished](AsyncResult<std::shared_ptr<CustomDevice>> opened) {
        auto buffer = std::make_shared<platform::Buffer>(TransferBufferSize);
        buffer->SetLength(TransferBufferSize);
        BuildRequest(buffer->Bytes(), TouchpadCommand::GetUserData);
        opened.Get()
            ->SendIOControlAsync(TouchpadControlCode(), buffer, buffer)
            .Then(ui, [buffer, &finished](AsyncResult<uint32_t> sent) {
              sent.Get();
              volatile auto decoded = DecodeUserData(buffer->Bytes()).Palm_Level;
              (void)decoded;
              finished();
            });
      });
}

// Turns the UI thread's GLib loop until `done` holds, for at most 60 s.
bool TurnUntil(const std::function<bool()>& done) {
  bool expired = false;
  auto timer = Glib::signal_timeout().connect(
      [&expired] {
        expired = true;
        return false;
      },
      60000);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  timer.disconnect();
  return done();
}

// One sample: the average of `kRounds` rounds of `inFlight` requests each,
// on a backend of its own (its first connect counted in), its I/O on the UI
// thread's loop as in the application. Each round starts from the callback
// that ends the one before, as the page starts its requests from the loop.
double FullRoundTripMicros(const std::string& path, int inFlight) {
  platform::glib::GLibDispatcher ui([](std::exception_ptr error) { std::rethrow_exception(error); });
  auto backend = std::make_shared<platform::linux_backend::SocketCustomDeviceBackend>(
      std::make_shared<platform::linux_backend::UiThreadLoop>());
  const int total = kRounds * inFlight;
  int done = 0;
  std::function<void()> finished;
  auto startRound = [&] {
    for (int i = 0; i < inFlight; ++i) StartRequest(*backend, ui, path, finished);
  };
  finished = [&] {
    if (++done % inFlight == 0 && done < total) startRound();
  };
  const auto start = Clock::now();
  ui.RunAsync(platform::DispatcherPriority::Normal, startRound);
  if (!TurnUntil([&] { return done == total; })) return -1;
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kRounds;
}

// The floor: the same frames over sockets connected once, written and read
// with blocking calls, no buffers but the frames.
double BarePingPongMicros(const std::string& path, int inFlight) {
  std::vector<std::unique_ptr<linux_test::RawClient>> clients;
  for (int i = 0; i < inFlight; ++i) clients.push_back(std::make_unique<linux_test::RawClient>(path));
  const std::vector<uint8_t> frame = linux_test::RequestFrame(
      touchpad_protocol::kTouchpadControlCode,
      linux_test::CommandBuffer(static_cast<uint8_t>(TouchpadCommand::GetUserData)), TransferBufferSize);
  const auto start = Clock::now();
  for (int round = 0; round < kRounds; ++round) {
    for (auto& client : clients) {
      if (!client->Send(frame)) return -1;
    }
    for (auto& client : clients) {
      if (!client->Receive(touchpad_protocol::kAnswerHeaderSize + TransferBufferSize)) return -1;
    }
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kRounds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Series {
  std::vector<double> full, bare, ratio;
};

}  // namespace

// Usage: transport_round_trip_bench [samples]   (9 by default)
int main(int argc, char** argv) {
  const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : kSamples;
  touchpad_protocol::KeepLargeBuffersResident();
  linux_test::TempFolder folder;
  // Room for the floor's eight sockets beside the backend's own connection.
  linux_test::EmulatorProcess emulator(folder.path, {"--max-connections-per-user=16"});
  emulator.Start();
  const std::string path = emulator.SocketPath();

  std::printf("%d alternating samples of %d rounds each; median (min to max)\n", samples, kRounds);
  std::printf("%-10s %24s %24s %22s\n", "in flight", "full (us)", "bare (us)", "ratio");
  bool failed = false;
  for (int inFlight : {1, 8}) {
    FullRoundTripMicros(path, inFlight);  // warm both paths up
    BarePingPongMicros(path, inFlight);
    // Alternating the two, sample by sample, lets a busy moment of the
    // machine weigh on both alike; the ratio is taken within each pair.
    Series series;
    for (int sample = 0; sample < samples; ++sample) {
      double full = 0, bare = 0;
      if (sample % 2 == 0) {
        full = FullRoundTripMicros(path, inFlight);
        bare = BarePingPongMicros(path, inFlight);
      } else {
        bare = BarePingPongMicros(path, inFlight);
        full = FullRoundTripMicros(path, inFlight);
      }
      if (full < 0 || bare < 0) {
        failed = true;
        break;
      }
      series.full.push_back(full);
      series.bare.push_back(bare);
      series.ratio.push_back(full / bare);
    }
    if (failed) break;
    auto spread = [](const std::vector<double>& values) {
      return std::pair{*std::min_element(values.begin(), values.end()),
                       *std::max_element(values.begin(), values.end())};
    };
    const auto [fullMin, fullMax] = spread(series.full);
    const auto [bareMin, bareMax] = spread(series.bare);
    const auto [ratioMin, ratioMax] = spread(series.ratio);
    const double ratio = Median(series.ratio);
    std::printf("%-10d %8.1f (%6.1f to %6.1f) %8.1f (%6.1f to %6.1f) %6.2fx (%.2f to %.2f)\n", inFlight,
                Median(series.full), fullMin, fullMax, Median(series.bare), bareMin, bareMax, ratio, ratioMin,
                ratioMax);
    std::printf("figure request_round_trip_%d_in_flight %.1f us\n", inFlight, Median(series.full));
    std::printf("figure bare_ping_pong_%d_in_flight %.1f us\n", inFlight, Median(series.bare));
    std::printf("figure request_vs_bare_ratio_%d_in_flight %.2f x\n", inFlight, ratio);
    std::printf("figure request_vs_bare_ratio_%d_in_flight_spread %.2f x\n", inFlight, ratioMax - ratioMin);
  }
  if (failed) std::fprintf(stderr, "a request or a ping-pong failed\n");
  return failed ? 1 : 0;
}
