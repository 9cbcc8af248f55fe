#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "emulator/device_model.h"

namespace touchpad_emulator {

// A state file larger than this is not one of ours.
inline constexpr size_t kMaxStateFileSize = 4096;

std::string FormatStateFile(const WritableSettings& settings);

struct StateFileParse {
  std::optional<WritableSettings> settings;
  std::string error;  // why the text was refused
};

// Accepts only a complete file: the format line, each of the eight values
// once and acceptable, and the closing "end" line, so a truncated or
// half-written file is never taken for settings.
StateFileParse ParseStateFile(std::string_view text);

}  // namespace touchpad_emulator
