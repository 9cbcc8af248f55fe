#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace touchpad_emulator {

// How many connections a socket serves at once, and how many of them one
// user may hold. A per-user limit at or above the total is no limit of its own.
struct ConnectionLimits {
  unsigned total = 32;
  unsigned perUser = 8;
  unsigned idleTimeoutMs = 60000;
};

// Whether a user already holding `held` connections may take one more.
constexpr bool UserMayTakeAnother(const ConnectionLimits& limits, size_t held) {
  return limits.perUser >= limits.total || held < limits.perUser;
}

// Whether a user holding `held` connections holds more than its limit.
constexpr bool UserOverLimit(const ConnectionLimits& limits, size_t held) {
  return limits.perUser < limits.total && held > limits.perUser;
}

// What a connection is doing, as far as closing it goes; in the order in
// which they are closed.
enum class Activity {
  // Nothing or part of a first frame for a while: closing it loses nothing.
  NeverSentWholeFrame,
  // Waits for its next request (perhaps part of one): closing it loses nothing.
  Idle,
  // A request read, its answer not sent yet: it can close after the answer.
  Answering,
  // Nothing whole sent yet, connected only just: its first request may be on
  // its way, and a client whose connection ends before it sent anything
  // takes that as a failure.
  JustConnected,
  // Writing an answer, or a frame not read yet: looked at again later.
  Busy,
};

// A connection as the limit sees it: its last complete request (or its
// start), and how many answers it was given.
struct Occupant {
  uint64_t id = 0;
  std::chrono::steady_clock::time_point lastRequest;
  Activity activity = Activity::Busy;
  uint64_t served = 0;
};

struct ShedChoice {
  uint64_t id = 0;
  // Answered first: every request the emulator read is answered.
  bool afterAnswer = false;
};

// How long a connection counts as JustConnected.
inline constexpr std::chrono::milliseconds kFirstRequestGrace{500};

// The occupant to close when another needs its room: one that never sent a
// whole frame (the oldest first), then the one idle longest, then, after its
// answer, the one served most, which has had its turns, and only then one
// just connected. Nothing when all are busy otherwise.
std::optional<ShedChoice> NextToShed(std::span<const Occupant> occupants);

}  // namespace touchpad_emulator
