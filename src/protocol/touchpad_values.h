#pragma once

#include <cstdint>

#include "protocol/touchpad_layout.h"

// What the touchpad's values mean, what they may hold and what they hold
// from the factory: the SmartArea editor, the device layer, the tool, the
// emulator and the simulated touchpad all take them from here.
namespace touchpad_protocol {

// A SmartArea margin is a distance from one edge of the pad in
// ten-thousandths of the pad's extent on that axis.
inline constexpr int32_t kMarginScale = 10000;

// The SmartArea keeps at least a tenth of the pad on each axis, so opposite
// margins together stay at or under kMostMarginsPerAxis.
inline constexpr int32_t kSmallestExtent = kMarginScale / 10;
inline constexpr int32_t kMostMarginsPerAxis = kMarginScale - kSmallestExtent;

// Palm rejection and sensitivity take a level in this range.
inline constexpr int32_t kLowestLevel = 0;
inline constexpr int32_t kHighestLevel = 4;

// People count levels from 1: the window's sliders and the tool show a
// stored level plus one.
inline constexpr int32_t kShownLevelOffset = 1;
inline constexpr int32_t kLowestShownLevel = kLowestLevel + kShownLevelOffset;
inline constexpr int32_t kHighestShownLevel = kHighestLevel + kShownLevelOffset;
// Widened: the touchpad may hold any number.
constexpr int64_t ShownLevel(int32_t stored) { return int64_t{stored} + kShownLevelOffset; }
constexpr int32_t StoredLevel(int32_t shown) { return shown - kShownLevelOffset; }

// From the factory: both levels 2, the SmartArea on with margins of 15 % of
// the pad, edits allowed, the touchpad on, the rest 0.
inline constexpr UserValues kFactoryValues = [] {
  UserValues values{};
  values[kPalmLevel] = 2;
  values[kStvLevel] = 2;
  values[kSmartAreaEnable] = 1;
  for (size_t margin : {kSmartAreaUp, kSmartAreaDown, kSmartAreaLeft, kSmartAreaRight}) values[margin] = 1500;
  values[kBiosTpStatus] = 1;
  values[kTPOnOff] = 1;
  return values;
}();
// Reset to factory defaults supported.
inline constexpr FeatureMasks kFactoryFeatureMasks{.tpUISupportFunction = 1, .psUISupportFunction = 0};

}  // namespace touchpad_protocol
