#pragma once

#include <optional>
#include <string>

#include "emulator/device_model.h"

namespace touchpad_emulator {

struct StateLoad {
  std::optional<WritableSettings> settings;  // nothing when there was no usable file
  std::string setAsidePath;                  // where a corrupt file went, if one did
  std::string problem;                       // why the file was not used
  // The file is there but cannot be read (permission, not a regular file,
  // I/O error): serving defaults would overwrite the user's settings with
  // the next write, so the emulator must not start. The file is left as it is.
  std::string unreadable;
};

// Reads the state file. Only a missing file means factory defaults. A
// corrupt or truncated one is renamed aside (".corrupt-<seconds>") so the
// next write does not destroy the evidence. Symbolic links are not followed
// and opening never blocks (a FIFO planted there is refused).
StateLoad LoadState(const std::string& path);

// Replaces the state file atomically: a temporary file in the same folder is
// written and synced, renamed over the old one, and the folder synced, so a
// crash leaves either the old or the new settings. Returns an error text or
// nothing.
// Creates the folders leading to the state file (0700). Returns an error text
// or nothing.
std::optional<std::string> PrepareStateFolder(const std::string& path);

std::optional<std::string> SaveState(const std::string& path, const WritableSettings& settings);

}  // namespace touchpad_emulator
