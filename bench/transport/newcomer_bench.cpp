// How soon a new client of a user is answered while other connections of
// the same user fill the emulator: 32 idle and keep-alive ones, then 32 that
// write without pause, each write answered after 100 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "emulator_process.h"
#include "protocol/touchpad_layout.h"
#include "protocol/transport_frame.h"
#include "raw_client.h"
#include "socket_crowd.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr uint32_t kBufferSize = touchpad_protocol::kTransferBufferSize;

std::vector<uint8_t> ReadFrame() {
  return linux_test::RequestFrame(
      touchpad_protocol::kTouchpadControlCode,
      linux_test::CommandBuffer(static_cast<uint8_t>(touchpad_protocol::Command::GetUserData)), kBufferSize);
}

// Connect, one read, its whole answer: milliseconds, or -1 when it failed.
double NewcomerMillis(const std::string& path) {
  const auto start = Clock::now();
  linux_test::RawClient client(path);
  if (!client.Connected() || !client.Send(ReadFrame())) return -1;
  if (!client.Receive(touchpad_protocol::kAnswerHeaderSize + kBufferSize, 30s)) return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// `count` newcomers one after the other; false when one failed.
bool Measure(const std::string& path, int count, std::vector<double>& waits) {
  for (int i = 0; i < count; ++i) {
    const double waited = NewcomerMillis(path);
    if (waited < 0) return false;
    waits.push_back(waited);
  }
  return true;
}

void Report(const char* name, std::vector<double> waits) {
  std::sort(waits.begin(), waits.end());
  std::printf("figure %s_median %.1f ms\n", name, waits[waits.size() / 2]);
  std::printf("figure %s_max %.1f ms\n", name, waits.back());
}

}  // namespace

// Usage: transport_newcomer_bench [newcomers]   (20 by default)
int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  linux_test::TempFolder folder;
  linux_test::EmulatorProcess emulator(folder.path);
  emulator.Start();
  const std::string path = emulator.SocketPath();

  std::vector<double> besideIdle;
  {
    std::vector<std::unique_ptr<linux_test::RawClient>> hoarders;
    for (int i = 0; i < 32; ++i) {
      hoarders.push_back(std::make_unique<linux_test::RawClient>(path));
      if (i % 2 == 1) {  // a keep-alive: one request answered, then quiet
        if (!hoarders.back()->Send(ReadFrame()) ||
            !hoarders.back()->Receive(touchpad_protocol::kAnswerHeaderSize + kBufferSize)) {
          std::fprintf(stderr, "a keep-alive client was not answered\n");
          return 1;
        }
      }
    }
    if (!Measure(path, count, besideIdle)) {
      std::fprintf(stderr, "a newcomer beside idle clients was not answered\n");
      return 1;
    }
  }

  if (emulator.Control("delay set 100") != "ok rule added") {
    std::fprintf(stderr, "the emulator took no delay rule\n");
    return 1;
  }
  std::vector<double> besideBusy;
  {
    // Counted from here: the requests of the idle round would otherwise
    // let the newcomers in before the crowd had filled the emulator.
    const long before = linux_test::StatusFigure(emulator, "requests");
    linux_test::Crowd crowd(path, 32);
    if (!linux_test::WaitFor([&] { return linux_test::StatusFigure(emulator, "requests") >= before + 64; })) {
      std::fprintf(stderr, "the crowd did not get going\n");
      return 1;
    }
    if (!Measure(path, count, besideBusy)) {
      std::fprintf(stderr, "a newcomer beside a busy crowd was not answered\n");
      return 1;
    }
  }
  std::printf("%d newcomers beside each crowd of 32 connections of their user (goal: answered within 1 s)\n", count);
  Report("newcomer_beside_32_idle", besideIdle);
  Report("newcomer_beside_32_busy", besideBusy);
  return 0;
}
