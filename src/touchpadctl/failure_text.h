#pragma once

#include <cstdint>
#include <string>

namespace touchpadctl {

// Where a failure came from: the same code means different things there
// (an open's access denied shares its code with a driver's EIO).
enum class FailedStep { Open, Request };

// Words for a failure code of the device layer, with the code itself.
std::string FailureText(FailedStep step, int32_t code);

}  // namespace touchpadctl
