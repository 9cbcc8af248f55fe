#include "emulator/connection_quota.h"

namespace touchpad_emulator {

std::optional<uint64_t> NextToShed(std::span<const Occupant> occupants) {
  const Occupant* chosen = nullptr;
  for (const auto& occupant : occupants) {
    if (!occupant.idle) continue;
    if (!chosen || occupant.served > chosen->served ||
        (occupant.served == chosen->served && occupant.lastRequest < chosen->lastRequest)) {
      chosen = &occupant;
    }
  }
  if (!chosen) return std::nullopt;
  return chosen->id;
}

}  // namespace touchpad_emulator
