// How soon a new client of a user is answered beside 32 other connections of
// the same user, for each kind of crowd: silent from the start, quiet after
// one write, writing every second, stopped halfway through a frame, and
// writing without pause (each write answered after 100 ms). Each crowd is
// made just before its newcomer (a fresh crowd for every newcomer: the
// hardest case, as the emulator gives a connection a moment to send its
// first request), and also 1 s before a run of newcomers.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "emulator_process.h"
#include "protocol/touchpad_layout.h"
#include "protocol/transport_frame.h"
#include "raw_client.h"
#include "socket_crowd.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using linux_test::Crowd;
using linux_test::Hoarders;

constexpr uint32_t kBufferSize = touchpad_protocol::kTransferBufferSize;
constexpr int kCrowdSize = 32;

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

struct CrowdKind {
  const char* name;
  std::optional<Hoarders::Kind> hoarders;  // otherwise a Crowd at this pace
  Crowd::Pace pace = Crowd::Pace::EverySecond;
  bool slowWrites = false;  // each write answered after 100 ms
};

const CrowdKind kKinds[] = {
    {"silent", Hoarders::Kind::Silent},
    {"quiet_after_one_write", Hoarders::Kind::QuietAfterOneWrite},
    {"writing_every_second", std::nullopt, Crowd::Pace::EverySecond},
    {"half_a_frame", Hoarders::Kind::HalfAFrame},
    {"writing_without_pause", std::nullopt, Crowd::Pace::Continuous, true},
};

// One crowd of a kind, going on while it lives.
struct AnyCrowd {
  AnyCrowd(const std::string& path, const CrowdKind& kind) {
    if (kind.hoarders) {
      hoarders.emplace(path, *kind.hoarders, kCrowdSize);
    } else {
      crowd.emplace(path, kCrowdSize, kind.pace);
    }
  }
  bool ok() const { return !hoarders || hoarders->ok(); }
  std::optional<Hoarders> hoarders;
  std::optional<Crowd> crowd;
};

struct Figures {
  std::vector<double> fresh, older;
};

// The emulator has let go of every connection of the crowd before.
bool Settled(const linux_test::EmulatorProcess& emulator) {
  return linux_test::WaitFor([&] { return linux_test::StatusFigure(emulator, "connections") == 0; });
}

std::optional<Figures> Measure(const linux_test::EmulatorProcess& emulator, const CrowdKind& kind, int count) {
  const std::string path = emulator.SocketPath();
  Figures figures;
  for (int i = 0; i < count; ++i) {
    if (!Settled(emulator)) return std::nullopt;
    AnyCrowd crowd(path, kind);
    if (!crowd.ok()) return std::nullopt;
    const double waited = NewcomerMillis(path);
    if (waited < 0) return std::nullopt;
    figures.fresh.push_back(waited);
  }
  if (!Settled(emulator)) return std::nullopt;
  AnyCrowd crowd(path, kind);
  if (!crowd.ok()) return std::nullopt;
  std::this_thread::sleep_for(1s);
  for (int i = 0; i < count; ++i) {
    const double waited = NewcomerMillis(path);
    if (waited < 0) return std::nullopt;
    figures.older.push_back(waited);
  }
  return figures;
}

void Report(const std::string& name, std::vector<double> waits) {
  std::sort(waits.begin(), waits.end());
  std::printf("figure %s_median %.1f ms\n", name.c_str(), waits[waits.size() / 2]);
  std::printf("figure %s_max %.1f ms\n", name.c_str(), waits.back());
}

}  // namespace

// Usage: transport_newcomer_bench [newcomers]   (20 per crowd and age by default)
int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  linux_test::TempFolder folder;
  linux_test::EmulatorProcess emulator(folder.path);
  emulator.Start();

  std::vector<std::pair<const CrowdKind*, Figures>> results;
  for (const auto& kind : kKinds) {
    if (kind.slowWrites && emulator.Control("delay set 100") != "ok rule added") {
      std::fprintf(stderr, "the emulator took no delay rule\n");
      return 1;
    }
    auto figures = Measure(emulator, kind, count);
    if (!figures) {
      std::fprintf(stderr, "a newcomer beside the crowd %s was not answered (or the crowd not made); %s\n", kind.name,
                   emulator.Control("status").c_str());
      return 1;
    }
    if (kind.slowWrites) emulator.Control("clear");
    results.emplace_back(&kind, std::move(*figures));
  }
  std::printf(
      "%d newcomers beside each crowd of %d connections of their user, made just before each (fresh) or 1 s before "
      "(older) (goal: answered within 1 s)\n",
      count, kCrowdSize);
  for (const auto& [kind, figures] : results) {
    Report(std::string("newcomer_") + kind->name + "_fresh", figures.fresh);
    Report(std::string("newcomer_") + kind->name + "_older", figures.older);
  }
  return 0;
}
