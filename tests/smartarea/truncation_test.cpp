/*
 * Checks the conversion from double to int32_t at its edges, where a plain cast is undefined
 * behaviour for NaN and for values out of range.
 */
#include "smartarea/truncation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace OrvaneTouchpad {
namespace {

TEST(TruncateToInt32, TruncatesTowardZeroWithinRangeAndSaturatesBeyond) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    double in;
    int32_t out;
  };
  // 2147483647.9 and -2147483648.9 still truncate into range; saturation starts at 2147483648 and
  // at -2147483649.
  const Case cases[] = {
      {2.0, 2},
      {1.7, 1},
      {-0.5, 0},
      {-1.0, -1},
      {-1.9, -1},
      {2147483647.0, kMax},
      {2147483647.9, kMax},
      {-2147483648.0, kMin},
      {-2147483648.9, kMin},
      {1e300, kMax},
      {-1e300, kMin},
      {std::numeric_limits<double>::infinity(), kMax},
      {-std::numeric_limits<double>::infinity(), kMin},
      {std::nan(""), 0},
  };
  for (auto [in, out] : cases) EXPECT_EQ(TruncateToInt32(in), out) << "in=" << in;
}

}  // namespace
}  // namespace OrvaneTouchpad
