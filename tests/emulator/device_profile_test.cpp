/*
 * Feeds group-and-key text to the profile parser and checks the factory values and device facts
 * that come out. Keys override the defaults one by one, so what the text leaves out keeps its
 * default. A misspelt name or a bad value makes the whole parse fail with a message, not just the
 * line it stands on.
 */
#include "emulator/device_profile.h"

#include <gtest/gtest.h>

namespace touchpad_emulator {
namespace {

TEST(DeviceProfile, AnEmptyFileGivesTheDefaults) {
  const auto parse = ParseDeviceProfile("");
  ASSERT_TRUE(parse.profile) << parse.error;
  EXPECT_EQ(parse.profile->factory, DeviceProfile::DefaultFactoryValues());
  EXPECT_EQ(parse.profile->tpUISupportFunction, 1u);  // reset supported
  EXPECT_TRUE(parse.profile->biosAllowsEdits);
  EXPECT_TRUE(parse.profile->touchpadOn);
  // The built-in defaults must themselves pass the check applied to writable settings.
  EXPECT_TRUE(IsAcceptable(WritableFrom(parse.profile->factory)));
}

TEST(DeviceProfile, ReadsDefaultsAndDeviceFacts) {
  const auto parse = ParseDeviceProfile(
      "# a touchpad without reset\n"
      "[Defaults]\nPalm_Level=4\nUserFlag7=1\nUserValue9=-3\nTPOnOff=0\n"
      "[Device]\nTPUISupportFunction=0\nPSUITSupportFunction=4294967295\nBIOSAllowsEdits=false\nTouchpadOn=false\n");
  ASSERT_TRUE(parse.profile) << parse.error;
  const auto& p = *parse.profile;
  EXPECT_EQ(p.factory[0], 4);
  EXPECT_EQ(p.factory[7], 1);
  EXPECT_EQ(p.factory[9], -3);
  EXPECT_EQ(p.factory[kTouchpadOnIndex], 0);
  // Index 1 belongs to a key the text does not mention, so it must still hold its default.
  EXPECT_EQ(p.factory[1], DeviceProfile::DefaultFactoryValues()[1]);
  EXPECT_EQ(p.tpUISupportFunction, 0u);
  // 4294967295 is the largest 32-bit unsigned value; the next test shows that one more is refused.
  EXPECT_EQ(p.psUISupportFunction, 0xFFFFFFFFu);
  EXPECT_FALSE(p.biosAllowsEdits);
  EXPECT_FALSE(p.touchpadOn);
}

TEST(DeviceProfile, RefusesWhatItDoesNotKnow) {
  // A key before any group header and a header without its closing bracket are refused as well.
  for (const char* text : {"[Defaults]\nPalm_Levl=1\n", "[Defaults]\nuBIOS_TP_Status=0\n", "[Defualts]\n",
                           "[Device]\nBIOSAllowsEdits=perhaps\n", "[Device]\nTPUISupportFunction=4294967296\n",
                           "[Defaults]\nPalm_Level=two\n", "Palm_Level=1\n", "[Defaults\n"}) {
    const auto parse = ParseDeviceProfile(text);
    EXPECT_FALSE(parse.profile) << text;
    EXPECT_FALSE(parse.error.empty()) << text;
  }
}

// Group names are matched byte for byte: a name that only looks like a known
// one, or is not UTF-8, is refused rather than silently ignored.
TEST(DeviceProfile, RefusesGroupsThatOnlyResembleKnownOnes) {
  // The literals are split after \xA4 because a hex escape takes in every hex digit that follows
  // it, and the next letter, e, is one.
  for (const char* text : {"[\xEF\xBC\xA4"
                           "efaults]\nPalm_Level=9\n",
                           "[\xEF\xBC\xA4"
                           "evice]\nTouchpadOn=false\n",
                           "[Defaults\xFF]\nPalm_Level=9\n", "[\xF0\x9F]\n"}) {
    const auto parse = ParseDeviceProfile(text);
    EXPECT_FALSE(parse.profile) << text;
  }
}

}  // namespace
}  // namespace touchpad_emulator
