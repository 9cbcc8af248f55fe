// The emulator's key file of factory defaults and device facts.

#include "emulator/device_profile.h"

#include <cstdint>
#include <string_view>

#include "fuzz_check.h"

using namespace touchpad_emulator;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parse = ParseDeviceProfile({reinterpret_cast<const char*>(data), size});
  FUZZ_CHECK(parse.profile.has_value() == parse.error.empty());
  // The BIOS status is not the file's to set.
  if (parse.profile) FUZZ_CHECK(parse.profile->factory[kBiosStatusIndex] == 1);
  return 0;
}
