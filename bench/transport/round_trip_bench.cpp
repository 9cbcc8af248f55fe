// One full device request (open, send 124814 bytes, answer, decode,
// continuation on the UI thread) beside a bare blocking socket ping-pong of
// the same frames to the same emulator, measured in the same run.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "device/transfer_format.h"
#include "emulator_process.h"
#include "platform/buffer.h"
#include "platform/custom_device.h"
#include "platform/headless/manual_dispatcher.h"
#include "platform/linux/socket_custom_device.h"
#include "protocol/linux/heap_tuning.h"
#include "protocol/transport_frame.h"
#include "raw_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace OrvaneTouchpad;
using platform::AsyncResult;
using platform::CustomDevice;

constexpr int kRounds = 400;

// Starts one read through the application's backend; `done` counts finished
// decodes on the UI thread. A fresh buffer every time, as the requests do.
void StartRequest(platform::CustomDeviceBackend& backend, platform::Dispatcher& ui, const std::string& path,
                  int& done) {
  backend.Open(path, platform::DeviceAccessMode::ReadWrite, platform::DeviceSharingMode::Shared)
      .Then(ui, [&ui, &done](AsyncResult<std::shared_ptr<CustomDevice>> opened) {
        auto buffer = std::make_shared<platform::Buffer>(TransferBufferSize);
        buffer->SetLength(TransferBufferSize);
        BuildRequest(buffer->Bytes(), TouchpadCommand::GetUserData);
        opened.Get()
            ->SendIOControlAsync(TouchpadControlCode(), buffer, buffer)
            .Then(ui, [buffer, &done](AsyncResult<uint32_t> sent) {
              sent.Get();
              volatile auto decoded = DecodeUserData(buffer->Bytes()).Palm_Level;
              (void)decoded;
              ++done;
            });
      });
}

double FullRoundTripMicros(const std::string& path, int inFlight) {
  platform::headless::ManualDispatcher ui;
  auto backend = std::make_shared<platform::linux_backend::SocketCustomDeviceBackend>(
      std::make_shared<platform::linux_backend::WorkerLoop>());
  const auto start = Clock::now();
  for (int round = 0; round < kRounds; ++round) {
    int done = 0;
    for (int i = 0; i < inFlight; ++i) StartRequest(*backend, ui, path, done);
    if (!ui.RunUntil([&] { return done == inFlight; })) return -1;
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kRounds;
}

double BarePingPongMicros(const std::string& path, int inFlight) {
  const auto start = Clock::now();
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::unique_ptr<linux_test::RawClient>> clients;
    for (int i = 0; i < inFlight; ++i) {
      clients.push_back(std::make_unique<linux_test::RawClient>(path));
      std::vector<uint8_t> frame = linux_test::RequestFrame(
          touchpad_protocol::kTouchpadControlCode,
          linux_test::CommandBuffer(static_cast<uint8_t>(TouchpadCommand::GetUserData)), TransferBufferSize);
      if (!clients.back()->Send(frame)) return -1;
    }
    for (auto& client : clients) {
      if (!client->Receive(touchpad_protocol::kAnswerHeaderSize + TransferBufferSize)) return -1;
    }
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kRounds;
}

}  // namespace

int main() {
  touchpad_protocol::KeepLargeBuffersResident();
  linux_test::TempFolder folder;
  linux_test::EmulatorProcess emulator(folder.path);
  emulator.Start();
  const std::string path = emulator.SocketPath();

  struct Row {
    int inFlight;
    double full, bare;
  };
  std::vector<Row> rows;
  std::printf("%-10s %14s %14s %8s\n", "in flight", "full (us)", "bare (us)", "ratio");
  for (int inFlight : {1, 8}) {
    FullRoundTripMicros(path, inFlight);  // warm both paths up
    BarePingPongMicros(path, inFlight);
    const double bare = BarePingPongMicros(path, inFlight);
    const double full = FullRoundTripMicros(path, inFlight);
    std::printf("%-10d %14.1f %14.1f %7.2fx\n", inFlight, full, bare, full / bare);
    rows.push_back({inFlight, full, bare});
  }
  for (const auto& row : rows) {
    std::printf("figure request_round_trip_%d_in_flight %.1f us\n", row.inFlight, row.full);
    std::printf("figure bare_ping_pong_%d_in_flight %.1f us\n", row.inFlight, row.bare);
    std::printf("figure request_vs_bare_ratio_%d_in_flight %.2f x\n", row.inFlight, row.full / row.bare);
  }
  return 0;
}
