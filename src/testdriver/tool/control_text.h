#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "testdriver/control_protocol.h"

namespace orvane_testdriver {

struct ControlText {
  std::optional<otd_control> control;  // nothing for "status", which is no control
  bool status = false;
  std::string error;
};

// One line of the emulator's control language, for the test driver. A
// failure status is an errno name or number, turned into the NTSTATUS a
// Windows driver would complete with, or an NTSTATUS itself ("0x80000005").
ControlText ParseControlText(std::string_view line);

// The NTSTATUS a Windows driver completes with where the emulator answers
// this errno.
uint32_t NtStatusForErrno(int err);

}  // namespace orvane_testdriver
