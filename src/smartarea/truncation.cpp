/*
 * Checks a double's range before casting it, because casting a value that int32_t cannot hold is
 * undefined behaviour.
 */
#include "smartarea/truncation.h"

#include <cmath>
#include <limits>

namespace OrvaneTouchpad {

int32_t TruncateToInt32(double value) {
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  // NaN compares false, so it would pass both range checks below.
  if (std::isnan(value)) return 0;
  if (value <= kMin) return std::numeric_limits<int32_t>::min();
  if (value >= kMax) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

}  // namespace OrvaneTouchpad
