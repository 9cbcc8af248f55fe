#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "emulator/device_model.h"
#include "protocol/value_codec.h"

namespace touchpad_emulator {

using touchpad_protocol::Command;
using touchpad_protocol::CommandOf;
using touchpad_protocol::kTouchpadControlCode;

// The command's name in the log; "unknown" for none of the five.
std::string_view CommandName(std::optional<Command> command);

struct CommandAnswer {
  uint32_t status = 0;                       // 0 or an errno value
  std::vector<uint8_t> output;               // the whole output capacity on success, empty otherwise
  std::optional<WritableSettings> accepted;  // a write to keep
};

// What a write may set (protocol/write_rule.h).
using touchpad_protocol::IsSettable;
using touchpad_protocol::kHighestSettableLevel;

// What the touchpad answers to one I/O control: the protocol's answer, with
// this touchpad's rule for writes on top. An accepted write is returned for
// the caller to store; the model itself is not changed.
// Statuses: ENOTTY for another control code; EINVAL for an unknown command,
// too short an input or output, or a write of values that are not settable; EACCES
// for a write while the BIOS forbids edits.
CommandAnswer AnswerCommand(const DeviceModel& model, uint32_t controlCode, std::span<const uint8_t> input,
                            uint32_t outputCapacity);

}  // namespace touchpad_emulator
