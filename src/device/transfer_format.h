#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "device/touchpad_settings.h"
#include "platform/io_control_code.h"

namespace OrvaneTouchpad {

// The one control code every request to the touchpad driver uses (0x002A001C).
const platform::IOControlCode& TouchpadControlCode();

// Every request carries a buffer of this size, which the driver's answer
// then overwrites in place.
inline constexpr uint32_t TransferBufferSize = 124814;
// Requests carry their values from byte 10 on; answers from here on.
inline constexpr size_t AnswerValuesOffset = 1034;
inline constexpr uint8_t RequestTag = 0x07;

enum class TouchpadCommand : uint8_t {
  SetUserData = 0x38,
  GetUserData = 0x39,
  DeviceCommand = 0x3A,
  GetUIDefaults = 0x3C,
  GetUISupportFunction = 0x3D,
};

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
inline constexpr size_t UserDataAnswerSize = AnswerValuesOffset + 18 * 4;
inline constexpr size_t UIFunctionsAnswerSize = AnswerValuesOffset + 2 * 4;

// Read an answer without looking at its header; they fail with
// kInvalidArgument only when the buffer is too short to hold the answer.
UserData DecodeUserData(std::span<const uint8_t> buffer);
UIFunctions DecodeUIFunctions(std::span<const uint8_t> buffer);

// Brings the four SmartArea margins into 0 to 10000, the pad's extent, so a
// driver's wild value is neither drawn nor echoed back in the next write.
UserData WithMarginsOnPad(UserData data);

}  // namespace OrvaneTouchpad
