#pragma once

#include <string>

#include "testdriver/control_protocol.h"

namespace orvane_testdriver {

// The driver's state for a person: one "name value" line each.
std::string StatusText(const otd_status& status);

// The same as one JSON object: the eighteen values under their driver names,
// "requests" by command, "pending", "cancelled", the switches and "latest"
// (the commands of the latest requests, oldest first).
std::string StatusJson(const otd_status& status);

}  // namespace orvane_testdriver
