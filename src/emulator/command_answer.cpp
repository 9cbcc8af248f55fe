#include "emulator/command_answer.h"

#include <cerrno>

namespace touchpad_emulator {
namespace {

constexpr size_t kRequestValuesOffset = 10;
constexpr size_t kWriteRequestSize = kRequestValuesOffset + 4 * kWritableCount;
constexpr size_t kUserDataAnswerSize = kAnswerValuesOffset + 4 * kUserValueCount;
constexpr size_t kUIFunctionsAnswerSize = kAnswerValuesOffset + 4 * 2;
// Neither side of the transport goes beyond this; checked again here so the
// answer never allocates for an outside length it was not meant to see.
constexpr uint32_t kMaxOutputCapacity = 1048576;

int32_t ReadInt32(std::span<const uint8_t> bytes, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= uint32_t{bytes[offset + i]} << (8 * i);
  return static_cast<int32_t>(value);
}

void WriteUInt32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

CommandAnswer Failure(int err) { return {static_cast<uint32_t>(err), {}, std::nullopt}; }

CommandAnswer Answer(uint32_t outputCapacity, size_t needed) {
  if (outputCapacity < needed) return Failure(EINVAL);
  return {0, std::vector<uint8_t>(outputCapacity, 0), std::nullopt};
}

CommandAnswer AnswerValues(const UserValues& values, uint32_t outputCapacity) {
  CommandAnswer answer = Answer(outputCapacity, kUserDataAnswerSize);
  if (answer.status != 0) return answer;
  for (size_t i = 0; i < kUserValueCount; ++i) {
    WriteUInt32(answer.output, kAnswerValuesOffset + 4 * i, static_cast<uint32_t>(values[i]));
  }
  return answer;
}

CommandAnswer AnswerWrite(const DeviceModel& model, std::span<const uint8_t> input, uint32_t outputCapacity) {
  if (input.size() < kWriteRequestSize || ReadInt32(input, 6) != 1) return Failure(EINVAL);
  WritableSettings settings{};
  for (size_t i = 0; i < kWritableCount; ++i) settings[i] = ReadInt32(input, kRequestValuesOffset + 4 * i);
  if (!IsSettable(settings)) return Failure(EINVAL);
  if (!model.biosAllowsEdits) return Failure(EACCES);
  CommandAnswer answer = Answer(outputCapacity, 0);
  answer.accepted = settings;
  return answer;
}

CommandAnswer AnswerUIFunctions(const DeviceModel& model, uint32_t outputCapacity) {
  CommandAnswer answer = Answer(outputCapacity, kUIFunctionsAnswerSize);
  if (answer.status != 0) return answer;
  WriteUInt32(answer.output, kAnswerValuesOffset, model.tpUISupportFunction);
  WriteUInt32(answer.output, kAnswerValuesOffset + 4, model.psUISupportFunction);
  return answer;
}

}  // namespace

bool IsSettable(const WritableSettings& settings) {
  auto isLevel = [](int32_t level) { return level >= 0 && level <= kHighestSettableLevel; };
  return IsAcceptable(settings) && isLevel(settings[1]) && isLevel(settings[2]);
}

std::optional<Command> CommandOf(std::span<const uint8_t> input) {
  if (input.size() < 2 || input[0] != kRequestTag) return std::nullopt;
  switch (static_cast<Command>(input[1])) {
    case Command::SetUserData:
    case Command::GetUserData:
    case Command::DeviceCommand:
    case Command::GetUIDefaults:
    case Command::GetUISupportFunction:
      return static_cast<Command>(input[1]);
  }
  return std::nullopt;
}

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
  const auto command = CommandOf(input);
  if (!command) return Failure(EINVAL);
  switch (*command) {
    case Command::SetUserData:
      return AnswerWrite(model, input, outputCapacity);
    case Command::GetUserData:
      return AnswerValues(CurrentValues(model), outputCapacity);
    case Command::GetUIDefaults:
      return AnswerValues(DefaultValues(model), outputCapacity);
    case Command::GetUISupportFunction:
      return AnswerUIFunctions(model, outputCapacity);
    case Command::DeviceCommand:
      return Answer(outputCapacity, 0);
  }
  return Failure(EINVAL);
}

}  // namespace touchpad_emulator
