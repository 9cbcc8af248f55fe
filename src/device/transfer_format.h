#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "device/touchpad_settings.h"
#include "platform/io_control_code.h"
#include "protocol/touchpad_layout.h"

namespace OrvaneTouchpad {

// The one control code every request to the touchpad driver uses.
const platform::IOControlCode& TouchpadControlCode();

// Every request carries a buffer of this size, which the driver's answer
// then overwrites in place.
inline constexpr uint32_t TransferBufferSize = touchpad_protocol::kTransferBufferSize;
// Answers carry their values from here on.
inline constexpr size_t AnswerValuesOffset = touchpad_protocol::kAnswerValuesOffset;
inline constexpr uint8_t RequestTag = touchpad_protocol::kRequestTag;

using TouchpadCommand = touchpad_protocol::Command;

struct UIFunctions {
  uint32_t TPUISupportFunction = 0;
  uint32_t PSUITSupportFunction = 0;

  bool operator==(const UIFunctions&) const = default;
};

// Zero-fills `buffer` and writes the header; a SetUserData request also
// carries the first eight fields of `userData`. Fails with kInvalidArgument
// when the buffer cannot hold the request or SetUserData comes without data.
void BuildRequest(std::span<uint8_t> buffer, TouchpadCommand command,
                  const std::optional<UserData>& userData = std::nullopt);

// How many bytes an answer must hold for its decoder: a driver answering
// fewer has not sent the fields.
inline constexpr size_t UserDataAnswerSize = touchpad_protocol::kUserValuesAnswerSize;
inline constexpr size_t UIFunctionsAnswerSize = touchpad_protocol::kFeatureMasksAnswerSize;

// Read an answer without looking at its header; they fail with
// kInvalidArgument only when the buffer is too short to hold the answer.
UserData DecodeUserData(std::span<const uint8_t> buffer);
UIFunctions DecodeUIFunctions(std::span<const uint8_t> buffer);

// Brings the four SmartArea margins into 0 to the pad's extent, so a
// driver's wild value is neither drawn nor echoed back in the next write.
UserData WithMarginsOnPad(UserData data);

}  // namespace OrvaneTouchpad
