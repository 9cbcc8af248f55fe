#pragma once

#include <cstdint>

#include "smartarea/truncation.h"

namespace OrvaneTouchpad {

// A slider shows level + 1, so that level 0 is its first position.
inline double SliderValueFromLevel(int32_t level) { return static_cast<double>(level) + 1.0; }

// The level a slider stands for: its value - 1, truncated toward zero.
inline int32_t LevelFromSliderValue(double value) { return TruncateToInt32(value - 1.0); }

}  // namespace OrvaneTouchpad
