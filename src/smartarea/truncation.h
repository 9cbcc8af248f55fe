#pragma once

#include <cstdint>

namespace OrvaneTouchpad {

// A double as a signed 32-bit integer, truncated toward zero. Beyond the
// int32 range it saturates, and NaN gives 0, so no input is undefined.
int32_t TruncateToInt32(double value);

}  // namespace OrvaneTouchpad
