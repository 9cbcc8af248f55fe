/*
 * Checks that a single int32_t failure code can be taken apart again into its source and its
 * original number, and that its text follows the source.
 */
#include "platform/failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {
namespace failure = platform::failure;
using failure::Category;

// One number, three sources: each code keeps where it came from, so the
// banner and the tool name the error that happened.
TEST(FailureCodes, CarryTheirCategoryAndNumber) {
  struct Case {
    int32_t code;
    Category category;
    uint32_t number;
  };
  // EIO is 5 on Linux, the same number as the Windows access-denied error, so only the category
  // tells the two apart. kGeneric has no source of its own and gives back its full value as the
  // number.
  const Case cases[] = {
      {failure::FromErrno(EIO), Category::Errno, EIO},
      {failure::FromErrno(ETIMEDOUT), Category::Errno, ETIMEDOUT},
      {failure::FromWindowsError(5), Category::Windows, 5},
      {failure::kAccessDenied, Category::Windows, 5},
      {failure::FromDriverStatus(0xC0000010), Category::DriverStatus, 0xC0000010},
      {failure::kGeneric, Category::Other, 0x80004005},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure::CategoryOf(c.code), c.category) << std::hex << c.code;
    EXPECT_EQ(failure::NumberOf(c.code), c.number) << std::hex << c.code;
  }
}

TEST(FailureCodes, AnIoErrorNeverReadsAsAccessDenied) {
  EXPECT_NE(failure::FromErrno(EIO), failure::kAccessDenied);
  EXPECT_EQ(platform::FailureText(failure::FromErrno(EIO)), std::strerror(EIO));
  EXPECT_NE(platform::FailureText(failure::kAccessDenied), std::strerror(EIO));
  // EACCES also means denied access, but it came from errno and keeps the errno wording.
  EXPECT_EQ(platform::FailureText(failure::FromErrno(EACCES)), std::strerror(EACCES));
}
}  // namespace
