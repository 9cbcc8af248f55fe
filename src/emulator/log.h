#pragma once

#include <string_view>

namespace touchpad_emulator {

// One line to stderr, with the time. Verbose lines only when asked for.
void Log(std::string_view line);
void LogVerbose(std::string_view line);
void SetVerboseLogging(bool verbose);

}  // namespace touchpad_emulator
