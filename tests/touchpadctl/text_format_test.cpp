#include "touchpadctl/text_format.h"

#include <gtest/gtest.h>

namespace touchpadctl {
namespace {

TEST(TextFormatTest, PlaceholdersTakeTheirArgumentInAnyOrder) {
  EXPECT_EQ(Format("%1 takes %2, not \"%3\"", "sensitivity", "a level", std::string("9")),
            "sensitivity takes a level, not \"9\"");
  // A translation may reorder them.
  EXPECT_EQ(Format("%2 ← %1", "a", "b"), "b ← a");
  EXPECT_EQ(Format("from 0%% to %1%%", 90), "from 0% to 90%");
  EXPECT_EQ(Format("%1 and %1", -3), "-3 and -3");
  // An argument is never read as a pattern, and a missing one stays as written.
  EXPECT_EQ(Format("%1 %2", "%2", 7u), "%2 7");
  EXPECT_EQ(Format("%3 % %", 1), "%3 % %");
  EXPECT_EQ(Format("trailing %"), "trailing %");
}

TEST(TextFormatTest, LengthCountsCharactersNotBytes) {
  EXPECT_EQ(Utf8Length(""), 0u);
  EXPECT_EQ(Utf8Length("Value"), 5u);
  EXPECT_EQ(Utf8Length("Wert für"), 8u);
  EXPECT_EQ(Utf8Length("ערך"), 3u);
  EXPECT_EQ(Utf8Length("…"), 1u);
}

}  // namespace
}  // namespace touchpadctl
