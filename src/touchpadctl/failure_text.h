#pragma once

#include <cstdint>
#include <string>

#include "touchpadctl/exit_status.h"

namespace touchpadctl {

// Where a failure came from: the same code means different things there
// (an open's access denied shares its code with a driver's EIO).
enum class FailedStep { Open, Request };

// Words for a failure code of the device layer, with the code itself.
std::string FailureText(FailedStep step, int32_t code);

// A failure that ends a command, for a script that asked for JSON: the
// cause in a word that never changes, the exit status and the message.
std::string FailureJson(ExitStatus status, const std::string& message);

}  // namespace touchpadctl
