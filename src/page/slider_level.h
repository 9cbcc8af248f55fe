#pragma once

#include <cstdint>

#include "protocol/touchpad_values.h"
#include "smartarea/truncation.h"

namespace OrvaneTouchpad {

// A slider shows the level as people count it.
inline double SliderValueFromLevel(int32_t level) { return static_cast<double>(touchpad_protocol::ShownLevel(level)); }

// The level a slider stands for, truncated toward zero.
inline int32_t LevelFromSliderValue(double value) {
  return TruncateToInt32(value - touchpad_protocol::kShownLevelOffset);
}

}  // namespace OrvaneTouchpad
