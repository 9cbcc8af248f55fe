/*
 * Moves the touchpad's values between arrays and the fixed offsets of request and answer buffers,
 * as little-endian 32-bit words. The public functions check the span's length once, up front, and
 * the helpers below index without checking. Tag, write constant and values are handled by separate
 * functions, so a full write request takes both PutRequestHeader and PutWritableSettings, in
 * either order.
 */
#include "protocol/value_codec.h"

namespace touchpad_protocol {
namespace {

void PutUInt32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t ReadUInt32(std::span<const uint8_t> bytes, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= uint32_t{bytes[offset + i]} << (8 * i);
  return value;
}

// Signed values travel as their two's complement bits: -1 is stored as FF FF FF FF, and
// ReadArray's cast turns it back into -1.
template <class Array>
void PutArray(std::span<uint8_t> bytes, size_t offset, const Array& values) {
  for (size_t i = 0; i < values.size(); ++i) PutUInt32(bytes, offset + 4 * i, static_cast<uint32_t>(values[i]));
}

// The array type fixes how many words are read: 8 for WritableSettings, 18 for UserValues.
template <class Array>
Array ReadArray(std::span<const uint8_t> bytes, size_t offset) {
  Array values{};
  for (size_t i = 0; i < values.size(); ++i) {
    values[i] = static_cast<typename Array::value_type>(ReadUInt32(bytes, offset + 4 * i));
  }
  return values;
}

}  // namespace

bool PutRequestHeader(std::span<uint8_t> request, Command command) {
  if (request.size() < 2) return false;
  request[0] = kRequestTag;
  request[1] = static_cast<uint8_t>(command);
  return true;
}

std::optional<Command> CommandOf(std::span<const uint8_t> request) {
  if (request.size() < 2 || request[0] != kRequestTag) return std::nullopt;
  // Command has a fixed underlying type, so casting any byte is valid; the cases then let through
  // just the named commands, and 0x3B, for one, gives nothing.
  switch (static_cast<Command>(request[1])) {
    case Command::SetUserData:
    case Command::GetUserData:
    case Command::DeviceCommand:
    case Command::GetUIDefaults:
    case Command::GetUISupportFunction:
      return static_cast<Command>(request[1]);
  }
  return std::nullopt;
}

// Fills bytes 6 to 41 of the request; bytes 0 to 5 stay as they are.
bool PutWritableSettings(std::span<uint8_t> request, const WritableSettings& settings) {
  if (request.size() < kWriteRequestSize) return false;
  PutUInt32(request, kWriteConstantOffset, static_cast<uint32_t>(kWriteConstant));
  PutArray(request, kRequestValuesOffset, settings);
  return true;
}

// Checks the length alone; CommandOf and CarriesWriteConstant look at the tag and the constant.
std::optional<WritableSettings> ReadWritableSettings(std::span<const uint8_t> request) {
  if (request.size() < kWriteRequestSize) return std::nullopt;
  return ReadArray<WritableSettings>(request, kRequestValuesOffset);
}

bool CarriesWriteConstant(std::span<const uint8_t> request) {
  return request.size() >= kWriteConstantOffset + 4 &&
         static_cast<int32_t>(ReadUInt32(request, kWriteConstantOffset)) == kWriteConstant;
}

// The values take 4 * 18 = 72 bytes from offset 1034, so the answer must hold at least 1106.
bool PutUserValues(std::span<uint8_t> answer, const UserValues& values) {
  if (answer.size() < kUserValuesAnswerSize) return false;
  PutArray(answer, kAnswerValuesOffset, values);
  return true;
}

std::optional<UserValues> ReadUserValues(std::span<const uint8_t> answer) {
  if (answer.size() < kUserValuesAnswerSize) return std::nullopt;
  return ReadArray<UserValues>(answer, kAnswerValuesOffset);
}

// Two words from offset 1034 need an answer of at least 1042 bytes.
bool PutFeatureMasks(std::span<uint8_t> answer, const FeatureMasks& masks) {
  if (answer.size() < kFeatureMasksAnswerSize) return false;
  PutUInt32(answer, kAnswerValuesOffset, masks.tpUISupportFunction);
  PutUInt32(answer, kAnswerValuesOffset + 4, masks.psUISupportFunction);
  return true;
}

std::optional<FeatureMasks> ReadFeatureMasks(std::span<const uint8_t> answer) {
  if (answer.size() < kFeatureMasksAnswerSize) return std::nullopt;
  return FeatureMasks{ReadUInt32(answer, kAnswerValuesOffset), ReadUInt32(answer, kAnswerValuesOffset + 4)};
}

// The two orders differ: settings[0] comes from values[16], the on/off value, and settings[1] from
// values[0], the palm level.
WritableSettings WritableFrom(const UserValues& values) {
  WritableSettings settings{};
  for (size_t i = 0; i < kWritableCount; ++i) settings[i] = values[kWritableAnswerIndex[i]];
  return settings;
}

// Uses the same index table as WritableFrom, so the two undo each other; the ten values outside
// the table keep what they held.
void PlaceWritable(UserValues& values, const WritableSettings& settings) {
  for (size_t i = 0; i < kWritableCount; ++i) values[kWritableAnswerIndex[i]] = settings[i];
}

}  // namespace touchpad_protocol
