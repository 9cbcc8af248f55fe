#include "emulator/connection_quota.h"

namespace touchpad_emulator {

std::optional<uint64_t> LongestIdle(std::span<const Occupant> occupants) {
  const Occupant* oldest = nullptr;
  for (const auto& occupant : occupants) {
    if (occupant.idle && (!oldest || occupant.lastRequest < oldest->lastRequest)) oldest = &occupant;
  }
  if (!oldest) return std::nullopt;
  return oldest->id;
}

}  // namespace touchpad_emulator
