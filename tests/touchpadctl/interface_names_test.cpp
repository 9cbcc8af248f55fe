#include "touchpadctl/interface_names.h"

#include <gtest/gtest.h>

namespace touchpadctl {
namespace {

// Windows lists interfaces in no set order and spells paths in either case:
// a touchpad's name must not change with either.
TEST(InterfaceNamesTest, NamesFollowThePathsOrderWhateverTheListingOrderAndCase) {
  InterfaceNames names({"\\\\?\\ROOT#B#0000", "\\\\?\\root#a#0000", "\\\\?\\root#c#0000"});
  EXPECT_EQ(names.NameOf("\\\\?\\root#a#0000"), "touchpad0");
  EXPECT_EQ(names.NameOf("\\\\?\\root#b#0000"), "touchpad1");
  EXPECT_EQ(names.NameOf("\\\\?\\ROOT#C#0000"), "touchpad2");
}

TEST(InterfaceNamesTest, AnArrivalTakesTheLowestNumberFree) {
  InterfaceNames names({"a", "b", "c"});
  names.Forget("B");
  EXPECT_EQ(names.NameOf("d"), "touchpad1");
  EXPECT_EQ(names.NameOf("e"), "touchpad3");
  // Asked again, the same name.
  EXPECT_EQ(names.NameOf("d"), "touchpad1");
  EXPECT_EQ(names.NameOf("c"), "touchpad2");
}

}  // namespace
}  // namespace touchpadctl
