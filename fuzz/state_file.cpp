// The emulator's state file as it may be found on disk.

#include "emulator/state_file.h"

#include <cstdint>
#include <string_view>

#include "fuzz_check.h"

using namespace touchpad_emulator;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parse = ParseStateFile({reinterpret_cast<const char*>(data), size});
  FUZZ_CHECK(parse.settings.has_value() == parse.error.empty());
  if (parse.settings) {
    FUZZ_CHECK(IsAcceptable(*parse.settings));
    // Settings it accepts are written back as a file that reads the same.
    const auto again = ParseStateFile(FormatStateFile(*parse.settings));
    FUZZ_CHECK(again.settings == parse.settings);
  }
  return 0;
}
