#include "emulator/command_answer.h"

#include <cerrno>
#include <utility>
#include <vector>

#include "protocol/driver_answer.h"

namespace touchpad_emulator {
namespace {

// Neither side of the transport goes beyond this; checked again here so the
// answer never allocates for an outside length it was not meant to see.
constexpr uint32_t kMaxOutputCapacity = 1048576;

CommandAnswer Failure(int err) { return {static_cast<uint32_t>(err), {}, std::nullopt}; }

touchpad_protocol::DriverValues DriverValuesOf(const DeviceModel& model) {
  return {CurrentValues(model), DefaultValues(model), {model.tpUISupportFunction, model.psUISupportFunction}};
}

// This touchpad keeps a write only with the driver's constant, values it can
// set, and the BIOS allowing edits.
uint32_t WriteRefusal(const DeviceModel& model, std::span<const uint8_t> input, const WritableSettings& settings) {
  if (!touchpad_protocol::CarriesWriteConstant(input) || !IsSettable(settings)) return EINVAL;
  if (!model.biosAllowsEdits) return EACCES;
  return 0;
}

}  // namespace

std::string_view CommandName(std::optional<Command> command) {
  if (!command) return "unknown";
  switch (*command) {
    case Command::SetUserData:
      return "SetUserData";
    case Command::GetUserData:
      return "GetUserData";
    case Command::DeviceCommand:
      return "DeviceCommand";
    case Command::GetUIDefaults:
      return "GetUIDefaults";
    case Command::GetUISupportFunction:
      return "GetUISupportFunction";
  }
  return "unknown";
}

CommandAnswer AnswerCommand(const DeviceModel& model, uint32_t controlCode, std::span<const uint8_t> input,
                            uint32_t outputCapacity) {
  if (controlCode != kTouchpadControlCode) return Failure(ENOTTY);
  if (outputCapacity > kMaxOutputCapacity) return Failure(EINVAL);
  std::vector<uint8_t> output(outputCapacity, 0);
  const auto answer = touchpad_protocol::AnswerIoControl(DriverValuesOf(model), controlCode, input, output);
  if (answer.status != touchpad_protocol::AnswerStatus::Answered) return Failure(EINVAL);
  if (answer.written) {
    if (const uint32_t refusal = WriteRefusal(model, input, *answer.written)) return Failure(static_cast<int>(refusal));
  }
  return {0, std::move(output), answer.written};
}

}  // namespace touchpad_emulator
