#include "device/transfer_format.h"

#include <algorithm>
#include <array>

#include "platform/failure.h"

namespace OrvaneTouchpad {
namespace {

constexpr size_t kRequestValuesOffset = 10;
constexpr size_t kSetUserDataEnd = kRequestValuesOffset + 8 * 4;
constexpr size_t kUserDataAnswerEnd = UserDataAnswerSize;
constexpr size_t kUIFunctionsAnswerEnd = UIFunctionsAnswerSize;
constexpr int32_t kPadExtent = 10000;

void WriteInt32(std::span<uint8_t> buffer, size_t offset, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) buffer[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

uint32_t ReadUInt32(std::span<const uint8_t> buffer, size_t offset) {
  uint32_t bits = 0;
  for (size_t i = 0; i < 4; ++i) bits |= uint32_t{buffer[offset + i]} << (8 * i);
  return bits;
}

// Value i of an answer sits at AnswerValuesOffset + 4 * i.
int32_t AnswerValue(std::span<const uint8_t> buffer, size_t index) {
  return static_cast<int32_t>(ReadUInt32(buffer, AnswerValuesOffset + 4 * index));
}
bool AnswerFlag(std::span<const uint8_t> buffer, size_t index) { return AnswerValue(buffer, index) != 0; }

void RequireSize(std::span<const uint8_t> buffer, size_t size) {
  if (buffer.size() < size) platform::ThrowFailure(platform::failure::kInvalidArgument, "transfer buffer too short");
}

}  // namespace

const platform::IOControlCode& TouchpadControlCode() {
  static const platform::IOControlCode code(42, 7, platform::IOControlAccessMode::Any,
                                            platform::IOControlBufferingMethod::Buffered);
  return code;
}

void BuildRequest(std::span<uint8_t> buffer, TouchpadCommand command, const std::optional<UserData>& userData) {
  RequireSize(buffer, command == TouchpadCommand::SetUserData ? kSetUserDataEnd : 2);
  if (command == TouchpadCommand::SetUserData && !userData) {
    platform::ThrowFailure(platform::failure::kInvalidArgument, "SetUserData without user data");
  }
  std::ranges::fill(buffer, uint8_t{0});
  buffer[0] = RequestTag;
  buffer[1] = static_cast<uint8_t>(command);
  if (command != TouchpadCommand::SetUserData) return;

  const UserData& data = *userData;
  WriteInt32(buffer, 6, 1);  // the driver expects this constant before the values
  const std::array<int32_t, 8> values = {
      data.TPOnOff ? 1 : 0,
      data.Palm_Level,
      data.STV_Level,
      data.SmartArea_Enable ? 1 : 0,
      data.SmartArea_Up_range,
      data.SmartArea_Down_range,
      data.SmartArea_Left_range,
      data.SmartArea_Right_range,
  };
  for (size_t i = 0; i < values.size(); ++i) WriteInt32(buffer, kRequestValuesOffset + 4 * i, values[i]);
}

UserData DecodeUserData(std::span<const uint8_t> buffer) {
  RequireSize(buffer, kUserDataAnswerEnd);
  UserData data;
  data.Palm_Level = AnswerValue(buffer, 0);
  data.STV_Level = AnswerValue(buffer, 1);
  data.SmartArea_Enable = AnswerFlag(buffer, 2);
  data.SmartArea_Up_range = AnswerValue(buffer, 3);
  data.SmartArea_Down_range = AnswerValue(buffer, 4);
  data.SmartArea_Left_range = AnswerValue(buffer, 5);
  data.SmartArea_Right_range = AnswerValue(buffer, 6);
  data.UserFlag7 = AnswerFlag(buffer, 7);
  data.UserValue8 = AnswerValue(buffer, 8);
  data.UserValue9 = AnswerValue(buffer, 9);
  data.UserFlag10 = AnswerFlag(buffer, 10);
  data.UserFlag11 = AnswerFlag(buffer, 11);
  data.UserFlag12 = AnswerFlag(buffer, 12);
  data.UserFlag13 = AnswerFlag(buffer, 13);
  data.uBIOS_TP_Status = AnswerFlag(buffer, 14);
  data.UserFlag15 = AnswerFlag(buffer, 15);
  data.TPOnOff = AnswerFlag(buffer, 16);
  data.UserFlag17 = AnswerFlag(buffer, 17);
  return data;
}

UserData WithMarginsOnPad(UserData data) {
  for (int32_t* margin : {&data.SmartArea_Up_range, &data.SmartArea_Down_range, &data.SmartArea_Left_range,
                          &data.SmartArea_Right_range}) {
    *margin = std::clamp(*margin, int32_t{0}, kPadExtent);
  }
  return data;
}

UIFunctions DecodeUIFunctions(std::span<const uint8_t> buffer) {
  RequireSize(buffer, kUIFunctionsAnswerEnd);
  return {ReadUInt32(buffer, AnswerValuesOffset), ReadUInt32(buffer, AnswerValuesOffset + 4)};
}

}  // namespace OrvaneTouchpad
