#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "protocol/touchpad_layout.h"

namespace touchpad_protocol {

// What the driver answers from.
struct DriverValues {
  UserValues current{};
  UserValues defaults{};
  FeatureMasks masks{};
};

enum class AnswerStatus {
  Answered,
  OtherControlCode,  // not the touchpad's I/O control
  Malformed,         // untagged, an unknown command, or too short an input or output
};

struct DriverAnswer {
  AnswerStatus status = AnswerStatus::Answered;
  // A well-formed write: the values it carries. Whether to keep them is the
  // caller's rule; nothing is stored here.
  std::optional<WritableSettings> written;
};

// The touchpad's control code and a tagged input: what a driver looks at
// before it reads the command.
bool IsTouchpadRequest(uint32_t controlCode, std::span<const uint8_t> input);

// The driver's answer to one I/O control. Only the value bytes of `output`
// are written, so a caller that wants the rest zeroed zeroes it first; a
// write and the device command leave it untouched.
DriverAnswer AnswerIoControl(const DriverValues& driver, uint32_t controlCode, std::span<const uint8_t> input,
                             std::span<uint8_t> output);

}  // namespace touchpad_protocol
