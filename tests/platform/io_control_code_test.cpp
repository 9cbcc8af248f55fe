/*
 * Checks how the four parts of a control code are shifted into one 32-bit number, and that a
 * function number too wide for its field is refused.
 */
#include "platform/io_control_code.h"

#include <gtest/gtest.h>

#include "platform/failure.h"

namespace platform {
namespace {

// Device type starts at bit 16, access at bit 14, function at bit 2, and method fills the low two
// bits. The second case is 0x220000 + 0xC000 + 0x2000 + 3 = 0x0022E003.
TEST(IOControlCode, PacksTheFourPartsIntoTheirBits) {
  constexpr struct {
    uint16_t deviceType, function;
    IOControlAccessMode access;
    IOControlBufferingMethod method;
    uint32_t code;
  } kCases[] = {
      {42, 7, IOControlAccessMode::Any, IOControlBufferingMethod::Buffered, 0x002A001C},
      {0x22, 0x800, IOControlAccessMode::ReadWrite, IOControlBufferingMethod::Neither, 0x0022E003},
      {0, 0, IOControlAccessMode::Read, IOControlBufferingMethod::DirectInput, 0x00004001},
      {0xFFFF, 0xFFF, IOControlAccessMode::Write, IOControlBufferingMethod::DirectOutput, 0xFFFFBFFE},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IOControlCode(c.deviceType, c.function, c.access, c.method).ControlCode(), c.code)
        << std::hex << "expected 0x" << c.code;
  }
}

// Shifted left by two, 0x1000 would become 0x4000 and land in the access bits.
TEST(IOControlCode, RefusesAFunctionBeyondTwelveBits) {
  try {
    IOControlCode(42, 0x1000, IOControlAccessMode::Any, IOControlBufferingMethod::Buffered);
    FAIL() << "no failure";
  } catch (const FailureException& failure) {
    EXPECT_EQ(failure.Code(), failure::kInvalidArgument);
  }
}

}  // namespace
}  // namespace platform
