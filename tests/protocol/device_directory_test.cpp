/*
 * Checks how the device directory is chosen: a non-empty override is used as it stands, otherwise
 * a fixed folder name is added to the runtime directory, and with neither there is no result.
 */
#include "protocol/linux/device_directory.h"

#include <gtest/gtest.h>

namespace touchpad_protocol {
namespace {

TEST(DeviceDirectory, OverrideFirstThenRuntimeDirectory) {
  EXPECT_EQ(DeviceDirectoryFrom("/tmp/d", "/run/user/1"), "/tmp/d");
  EXPECT_EQ(DeviceDirectoryFrom("", "/run/user/1"), "/run/user/1/orvane-touchpad");
  EXPECT_EQ(DeviceDirectoryFrom(nullptr, "/run/user/1"), "/run/user/1/orvane-touchpad");
  EXPECT_FALSE(DeviceDirectoryFrom(nullptr, nullptr));
  EXPECT_FALSE(DeviceDirectoryFrom("", ""));
}

}  // namespace
}  // namespace touchpad_protocol
