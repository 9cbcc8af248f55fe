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

// A connection as the limit sees it: how long since its last complete
// request (or its start), whether it waits for a request with nothing
// pending, so closing it loses nothing, and how many answers it was given.
struct Occupant {
  uint64_t id = 0;
  std::chrono::steady_clock::time_point lastRequest;
  bool idle = false;
  uint64_t served = 0;
};

// Whether a connection about to send an answer closes once it is sent,
// because another of its user's connections waits at the limit. Clients that
// ask again as soon as they are answered are never seen idle, so waiting for
// an idle one let a crowd of them keep a newcomer behind its own
// reconnections; right after its answer a connection holds nothing it took. A
// request already sent ahead of the answer is served first: a burst of writes
// must not fail. `staying` counts the user's started connections not already
// closing, so that room already on its way is not made twice.
constexpr bool GivesUpRoomAfterAnswer(const ConnectionLimits& limits, size_t staying, bool anotherWaits,
                                      bool requestSentAhead) {
  return anotherWaits && !requestSentAhead && !UserMayTakeAnother(limits, staying);
}

// A connection not yet served is not closed for another this soon after it
// was admitted: it may not have sent its first request yet.
inline constexpr std::chrono::milliseconds kFirstRequestGrace{500};

// The idle occupant to close when another needs its room: the one served
// most, which has had its turns, and of those the one idle longest; nothing
// when none is idle.
std::optional<uint64_t> NextToShed(std::span<const Occupant> occupants);

}  // namespace touchpad_emulator
