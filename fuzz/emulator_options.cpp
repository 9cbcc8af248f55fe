// The emulator's command line: arguments separated by NUL bytes, as the
// kernel hands them over, then the paths filled in around them.

#include "emulator/emulator_options.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"

using namespace touchpad_emulator;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  // Two NULs in a row give an empty argument, but one at the very end adds nothing: "a\0\0b\0"
  // becomes "a", "" and "b".
  while (!rest.empty()) {
    const size_t end = rest.find('\0');
    arguments.emplace_back(rest.substr(0, end));
    // Without the npos case, end + 1 would wrap to 0 and the last argument would be split off
    // again forever.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  auto parse = ParseCommandLine(arguments);
  FUZZ_CHECK(parse.options.has_value() == parse.error.empty());
  if (!parse.options) return 0;
  // A reference, so the checks after ResolvePaths see the paths it filled in.
  EmulatorOptions& options = *parse.options;
  FUZZ_CHECK(options.interfaceName.find('/') == std::string::npos && !options.interfaceName.empty());
  FUZZ_CHECK(options.maxConnections > 0 && options.idleTimeoutMs > 0 && options.frameTimeoutMs > 0);
  const auto error = ResolvePaths(options, nullptr, "/run/user/1000", nullptr, nullptr, "/home/someone");
  FUZZ_CHECK(!error);
  FUZZ_CHECK(!options.deviceDir.empty() && !options.stateFile.empty() && !options.controlSocket.empty());
  return 0;
}
