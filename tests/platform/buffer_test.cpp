/*
 * Checks that a buffer keeps its capacity apart from its length: Bytes covers the whole capacity
 * from the start, while SetLength moves the length up or down within it.
 */
#include "platform/buffer.h"

#include <gtest/gtest.h>

#include "platform/failure.h"

namespace platform {
namespace {

TEST(Buffer, LengthStartsEmptyAndMayGrowToTheCapacity) {
  Buffer buffer(124814);
  EXPECT_EQ(buffer.Capacity(), 124814u);
  EXPECT_EQ(buffer.Length(), 0u);
  EXPECT_EQ(buffer.Bytes().size(), 124814u);

  buffer.SetLength(124814);
  EXPECT_EQ(buffer.Length(), 124814u);
  buffer.SetLength(3);
  EXPECT_EQ(buffer.Length(), 3u);
}

TEST(Buffer, RefusesALengthBeyondTheCapacity) {
  Buffer buffer(16);
  try {
    // One past the capacity throws and leaves the length as it was.
    buffer.SetLength(17);
    FAIL() << "no failure";
  } catch (const FailureException& failure) {
    EXPECT_EQ(failure.Code(), failure::kInvalidArgument);
  }
  EXPECT_EQ(buffer.Length(), 0u);
}

TEST(Buffer, KeepsWhatIsWritten) {
  Buffer buffer(4);
  // Bytes can be written while the length is still 0.
  buffer.Bytes()[3] = 0x5A;
  const Buffer& view = buffer;
  EXPECT_EQ(view.Bytes()[3], 0x5A);
}

}  // namespace
}  // namespace platform
