/*
 * Picks the connection to close by ranking the occupants that are not Busy and keeping the lowest
 * in one pass.
 */
#include "emulator/connection_quota.h"

#include <tuple>

namespace touchpad_emulator {

std::optional<ShedChoice> NextToShed(std::span<const Occupant> occupants) {
  // Lower goes first: by kind, then the served most, then the oldest.
  auto rank = [](const Occupant& occupant) {
    const uint64_t served = occupant.activity == Activity::Answering ? occupant.served : 0;
    // ~served reverses the order, so 5 answers sort before 2. Outside Answering the count is 0 and
    // age decides.
    return std::tuple(static_cast<int>(occupant.activity), ~served, occupant.lastRequest);
  };
  const Occupant* chosen = nullptr;
  for (const auto& occupant : occupants) {
    if (occupant.activity == Activity::Busy) continue;
    if (!chosen || rank(occupant) < rank(*chosen)) chosen = &occupant;
  }
  if (!chosen) return std::nullopt;
  return ShedChoice{chosen->id, chosen->activity == Activity::Answering};
}

}  // namespace touchpad_emulator
