#pragma once

#include <cstdint>

#include "protocol/touchpad_values.h"

// The emulated touchpad's rule for what a write may set, shared by the Linux
// emulator and the Windows test driver. Header-only and without allocation:
// the test driver builds it into kernel mode.
namespace touchpad_protocol {

// What the emulated touchpad holds at all (its state file included): flags 0
// or 1, levels 0 to kMaxLevel, margins 0 to kMarginScale with opposite
// margins together at most that (the SmartArea keeps a non-negative size).
inline constexpr int32_t kMaxLevel = 100;

constexpr bool IsAcceptable(const WritableSettings& settings) {
  auto isFlag = [](int32_t value) { return value == 0 || value == 1; };
  auto isLevel = [](int32_t value) { return value >= 0 && value <= kMaxLevel; };
  auto isMargin = [](int32_t value) { return value >= 0 && value <= kMarginScale; };
  const auto [onOff, palm, stv, smartArea, up, down, left, right] = settings;
  return isFlag(onOff) && isFlag(smartArea) && isLevel(palm) && isLevel(stv) && isMargin(up) && isMargin(down) &&
         isMargin(left) && isMargin(right) && up + down <= kMarginScale && left + right <= kMarginScale;
}

// The touchpad's levels (palm rejection, STV) run from 0 to this.
inline constexpr int32_t kHighestSettableLevel = kHighestLevel;

// What a write may set: acceptable values whose two levels lie from 0 to
// kHighestSettableLevel.
constexpr bool IsSettable(const WritableSettings& settings) {
  auto isLevel = [](int32_t level) { return level >= 0 && level <= kHighestSettableLevel; };
  return IsAcceptable(settings) && isLevel(settings[kWrittenPalmLevel]) && isLevel(settings[kWrittenStvLevel]);
}

}  // namespace touchpad_protocol
