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
// request (or its start), and whether it waits for a request with nothing
// pending, so closing it loses nothing.
struct Occupant {
  uint64_t id = 0;
  std::chrono::steady_clock::time_point lastRequest;
  bool idle = false;
};

// The idle occupant whose last request is oldest; nothing when none is idle.
std::optional<uint64_t> LongestIdle(std::span<const Occupant> occupants);

}  // namespace touchpad_emulator
