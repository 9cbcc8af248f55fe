// Streams settings writes to the real emulator and kills it with SIGKILL at
// seeded random moments. After every kill the state file must load and hold
// exactly the last acknowledged write or the one in flight.

#include <csignal>
#include <cstdint>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "command_line.h"
#include "emulator_log.h"
#include "emulator_process.h"
#include "settings_client.h"
#include "state_check.h"

namespace soak {
namespace {

constexpr const char* kUsage =
    "usage: orvane-crash-consistency [--seed N] [--kills N] [--max-delay-ms N] [--verbose]\n"
    "  kills the emulator N times (1000) at a random moment within the first\n"
    "  max-delay-ms (40) of a stream of writes; the seed replays a run.\n";

// Settings the emulator accepts, each different from the one before, so the
// last acknowledged write and the one in flight can be told apart.
WritableSettings NextSettings(std::mt19937_64& random, const std::optional<WritableSettings>& previous) {
  // With margins of at most 5000, any two of them sum to no more than 10000.
  std::uniform_int_distribution<int32_t> flag(0, 1), level(0, 4), margin(0, 5000);
  for (;;) {
    // A braced list is evaluated left to right, so the same seed puts the same draws in the same
    // fields.
    const WritableSettings next = {flag(random),   level(random),  level(random),  flag(random),
                                   margin(random), margin(random), margin(random), margin(random)};
    if (next != previous) return next;
  }
}

// What the writer has done, shared with the thread that kills.
struct Progress {
  // Guards the fields below while the writer runs; once it is joined they are read without the
  // lock.
  std::mutex mutex;
  std::optional<WritableSettings> acknowledged;
  std::optional<WritableSettings> inFlight;  // sent and not yet answered
  uint64_t answered = 0;
  std::string failure;  // an answer other than success
};

// Body of the writer thread: sends one write at a time and returns when the emulator stops
// answering or answers with an error.
void StreamWrites(const std::string& socketPath, uint64_t seed, Progress& progress) {
  std::mt19937_64 random(seed);
  SettingsClient client(socketPath);
  for (;;) {
    WritableSettings next;
    {
      // The write is recorded before it is sent, so whatever reaches the file is already known to
      // the checks. The lock is dropped before the blocking call, or the killing thread could not
      // get in while a write is under way.
      std::lock_guard lock(progress.mutex);
      next = NextSettings(random, progress.acknowledged);
      progress.inFlight = next;
    }
    const auto status = client.Write(next);
    // inFlight stays set here: without an answer the write may or may not have reached the file,
    // and the check after the kill accepts both.
    if (!status) return;  // the emulator is gone
    std::lock_guard lock(progress.mutex);
    if (*status != 0) {
      progress.failure = "a write was answered with errno " + std::to_string(*status);
      return;
    }
    // Both fields change under one lock, so the killing thread cannot see a write as acknowledged
    // and in flight at once.
    progress.acknowledged = next;
    progress.inFlight.reset();
    ++progress.answered;
  }
}

// midWrite counts kills made while a write was marked in flight; inFlightKept counts rounds where
// the file held a write that was never acknowledged.
struct Figures {
  uint64_t kills = 0, midWrite = 0, inFlightKept = 0, writes = 0, violations = 0;
};

// Runs the rounds and returns the exit code, 0 without violations and 1 otherwise. Each round
// starts the emulator on the same folder, streams writes, kills it and compares the file with the
// writer's record.
int Run(const CommandLine& line) {
  const uint64_t seed = line.Has("--seed") ? line.Number("--seed", 0) : FreshSeed();
  const uint64_t kills = line.Number("--kills", 1000);
  // Converted to microseconds so that fractions of a millisecond count: 0.5 becomes 500.
  const uint64_t maxDelayUs = static_cast<uint64_t>(line.Decimal("--max-delay-ms", 40) * 1000);
  const bool verbose = line.Has("--verbose");
  std::cout << "crash consistency: seed " << seed << ", " << kills << " kills within " << maxDelayUs / 1000.0
            << " ms of writing" << std::endl;

  linux_test::TempFolder folder;
  linux_test::EmulatorProcess emulator(folder.path);
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<uint64_t> delayUs(0, maxDelayUs);
  Figures figures;
  // What the file held after the previous kill; empty before the first round and whenever no
  // settings were found.
  std::optional<WritableSettings> onDisk;
  EmulatorLogWatch log(emulator.LogPath());
  auto violation = [&](uint64_t round, const std::string& text) {
    ++figures.violations;
    std::cout << "VIOLATION at kill " << round << ": " << text << std::endl;
  };

  for (uint64_t round = 0; round < kills; ++round) {
    emulator.Start();
    // The emulator must come back with what the file holds.
    if (onDisk) {
      const auto loaded = SettingsClient(emulator.SocketPath()).Read();
      if (loaded != onDisk) {
        violation(round, "restarted with " + (loaded ? Describe(*loaded) : std::string("no answer")) +
                             " instead of the file's " + Describe(*onDisk));
      }
    }
    Progress progress;
    // Until the first answer of this round, the file's old contents are what must survive. In the
    // first round that is nothing, so a missing file is then correct.
    progress.acknowledged = onDisk;
    // The multiplier is odd, so each round gets a different writer seed, and round 0 uses the seed
    // itself. std::ref is needed because std::thread copies its arguments and Progress, holding a
    // mutex, cannot be copied.
    std::thread writer(StreamWrites, emulator.SocketPath(), seed ^ (round * 0x9E3779B97F4A7C15ull), std::ref(progress));
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    {
      // Held across the kill, so the writer cannot move on between the look
      // and the signal.
      std::lock_guard lock(progress.mutex);
      if (progress.inFlight) ++figures.midWrite;
      emulator.Kill(SIGKILL);
    }
    // An answer that arrived before the kill may still be waiting to be recorded, so the progress
    // is final only after the join.
    writer.join();
    ++figures.kills;
    figures.writes += progress.answered;
    if (!progress.failure.empty()) violation(round, progress.failure);
    if (const std::string report = log.NextCrashReport(); !report.empty()) {
      violation(round, "the emulator crashed: " + report);
    }

    const StateOnDisk state = ReadStateFile(emulator.StatePath());
    const bool isAcknowledged = state.settings == progress.acknowledged;
    // The first test matters when nothing is in flight: an empty inFlight would otherwise equal
    // the empty settings of a missing file.
    const bool isInFlight = progress.inFlight && state.settings == progress.inFlight;
    if (!state.problem.empty()) {
      violation(round, "the state file does not load: " + state.problem);
    } else if (!isAcknowledged && !isInFlight) {
      violation(round, "the state file holds " + (state.settings ? Describe(*state.settings) : "nothing") +
                           "; last acknowledged " +
                           (progress.acknowledged ? Describe(*progress.acknowledged) : "nothing") + ", in flight " +
                           (progress.inFlight ? Describe(*progress.inFlight) : "nothing"));
    }
    if (isInFlight && !isAcknowledged) ++figures.inFlightKept;
    if (verbose) {
      std::cout << "kill " << round << ": " << progress.answered << " writes, file "
                << (state.settings ? Describe(*state.settings) : "absent") << (isInFlight ? " (in flight)" : "")
                << std::endl;
    }
    // Taken over even after a violation, so one bad round is not reported again by the rounds that
    // follow.
    onDisk = state.settings;
  }

  std::cout << "kills " << figures.kills << ", writes acknowledged " << figures.writes << ", kills mid-write "
            << figures.midWrite << ", in-flight writes found on disk " << figures.inFlightKept << ", violations "
            << figures.violations << "\n"
            << "replay with --seed " << seed << std::endl;
  return figures.violations == 0 ? 0 : 1;
}

}  // namespace
}  // namespace soak

int main(int argc, char** argv) {
  soak::CommandLine line(argc, argv);
  // Runs before anything is started, so --help or a mistyped option ends the program without
  // launching an emulator.
  line.OnlyKnown(soak::kUsage, {"--seed", "--kills", "--max-delay-ms", "--verbose"});
  try {
    return soak::Run(line);
  } catch (const std::exception& error) {
    std::cerr << "crash consistency: " << error.what() << std::endl;
    return 1;
  }
}
