/*
 * Turns one I/O control into an answer without keeping any state. The control code is checked
 * first, then the tag and command, then the buffer length that command needs. Reads fill the
 * output from the values passed in, while a write hands its decoded values back to the caller.
 */
#include "protocol/driver_answer.h"

#include "protocol/value_codec.h"

namespace touchpad_protocol {
namespace {

// A read is answered when the output holds its values.
DriverAnswer AnsweredIf(bool valuesPut) { return {valuesPut ? AnswerStatus::Answered : AnswerStatus::Malformed, {}}; }

// Needs 10 + 4 * 8 = 42 bytes; the values come back as sent, whatever their range.
DriverAnswer AnswerWrite(std::span<const uint8_t> input) {
  auto settings = ReadWritableSettings(input);
  if (!settings) return {AnswerStatus::Malformed, {}};
  return {AnswerStatus::Answered, settings};
}

}  // namespace

// An unknown command passes here, yet AnswerIoControl reports it as Malformed.
bool IsTouchpadRequest(uint32_t controlCode, std::span<const uint8_t> input) {
  return controlCode == kTouchpadControlCode && input.size() >= 2 && input[0] == kRequestTag;
}

DriverAnswer AnswerIoControl(const DriverValues& driver, uint32_t controlCode, std::span<const uint8_t> input,
                             std::span<uint8_t> output) {
  if (controlCode != kTouchpadControlCode) return {AnswerStatus::OtherControlCode, {}};
  const auto command = CommandOf(input);
  if (!command) return {AnswerStatus::Malformed, {}};
  switch (*command) {
    case Command::SetUserData:
      return AnswerWrite(input);
    case Command::GetUserData:
      return AnsweredIf(PutUserValues(output, driver.current));
    case Command::GetUIDefaults:
      return AnsweredIf(PutUserValues(output, driver.defaults));
    case Command::GetUISupportFunction:
      return AnsweredIf(PutFeatureMasks(output, driver.masks));
    // The default answer: status Answered, no written values and no output bytes.
    case Command::DeviceCommand:
      return {};
  }
  return {AnswerStatus::Malformed, {}};
}

}  // namespace touchpad_protocol
