/*
 * Checks the text rules that tie a device selector to entries in the device directory. A selector
 * is first reduced to its interface class in braces; that text then decides which directory
 * entries count as interfaces, and is cut from an entry's name to get the one shown to users.
 * Comparison is by exact text throughout, so the letter case of a class must survive the first
 * step.
 */
#include "backends/linux/interface_filter.h"

#include <gtest/gtest.h>

#include "platform/custom_device.h"

namespace platform::linux_backend {
namespace {

constexpr const char* kClass = "{0535cf14-aba0-45a4-8317-e9176e7a4f70}";

TEST(InterfaceFilter, ReadsTheClassOfTheSelectorsThePlatformBuilds) {
  EXPECT_EQ(InterfaceClassFromSelector(CustomDevice::GetDeviceSelector(kClass)), kClass);
  // Spaces around the selector are tolerated, and the class comes back with its mixed case
  // untouched.
  EXPECT_EQ(
      InterfaceClassFromSelector("  System.Devices.InterfaceClassGuid:=\"{ABCDEF01-2345-6789-abcd-ef0123456789}\" "),
      "{ABCDEF01-2345-6789-abcd-ef0123456789}");
}

TEST(InterfaceFilter, OtherSelectorsSelectNothing) {
  // Each selector breaks one rule: no class, no quotes, a digit missing, a second condition, a
  // slash for a dash, a non-hex digit, or another property.
  for (const char* selector : {"", "System.Devices.InterfaceClassGuid:=\"\"",
                               "System.Devices.InterfaceClassGuid:={0535cf14-aba0-45a4-8317-e9176e7a4f70}",
                               "System.Devices.InterfaceClassGuid:=\"{0535cf14-aba0-45a4-8317-e9176e7a4f7}\"",
                               "System.Devices.InterfaceClassGuid:=\"{0535cf14-aba0-45a4-8317-e9176e7a4f70}\" OR "
                               "System.Devices.InterfaceEnabled:=System.StructuredQueryType.Boolean#True",
                               "System.Devices.InterfaceClassGuid:=\"{0535cf14-aba0-45a4-8317/e9176e7a4f70}\"",
                               "System.Devices.InterfaceClassGuid:=\"{0535cf14-aba0-45a4-8317-e9176e7a4g70}\"",
                               "System.Devices.DeviceInstanceId:=\"{0535cf14-aba0-45a4-8317-e9176e7a4f70}\""}) {
    EXPECT_FALSE(InterfaceClassFromSelector(selector)) << selector;
  }
}

TEST(InterfaceFilter, EntriesMatchOnTheExactClassText) {
  struct Case {
    const char* name;
    bool matches;
  };
  // The suffix is not required, but a leading dot rules an entry out even when it contains the
  // class. "control" is the name EmulatorProcess gives its control socket in the same directory.
  const Case kCases[] = {
      {"touchpad0-{0535cf14-aba0-45a4-8317-e9176e7a4f70}.sock", true},
      {"{0535cf14-aba0-45a4-8317-e9176e7a4f70}", true},
      {"touchpad0-{0535CF14-ABA0-45A4-8317-E9176E7A4F70}.sock", false},  // upper case is another text
      {".binding-42", false},
      {".touchpad0-{0535cf14-aba0-45a4-8317-e9176e7a4f70}.sock", false},
      {"control", false},
      {"", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsInterfaceEntry(c.name, kClass), c.matches) << c.name;
}

TEST(InterfaceFilter, DisplayNamesDropTheClassAndSuffix) {
  EXPECT_EQ(InterfaceDisplayName("touchpad0-{0535cf14-aba0-45a4-8317-e9176e7a4f70}.sock", kClass), "touchpad0");
  // With nothing in front of the class, cutting would leave an empty name, so the whole entry name
  // is kept.
  EXPECT_EQ(InterfaceDisplayName("{0535cf14-aba0-45a4-8317-e9176e7a4f70}.sock", kClass),
            "{0535cf14-aba0-45a4-8317-e9176e7a4f70}.sock");
}

}  // namespace
}  // namespace platform::linux_backend
