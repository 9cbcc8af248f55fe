#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "protocol/touchpad_layout.h"

// The values of requests and answers to and from bytes. Each writer leaves
// every other byte as it finds it, and each one, writer or reader, refuses
// (false or nothing) a span too short for its bytes.
namespace touchpad_protocol {

// The tag and the command, the first two bytes of every request.
[[nodiscard]] bool PutRequestHeader(std::span<uint8_t> request, Command command);
// The command a request names, when it is tagged and names one of the five.
std::optional<Command> CommandOf(std::span<const uint8_t> request);

// A write's constant and its eight values.
[[nodiscard]] bool PutWritableSettings(std::span<uint8_t> request, const WritableSettings& settings);
std::optional<WritableSettings> ReadWritableSettings(std::span<const uint8_t> request);
// Whether a write carries the constant the driver expects before its values.
bool CarriesWriteConstant(std::span<const uint8_t> request);

// The eighteen values of a settings or defaults answer.
[[nodiscard]] bool PutUserValues(std::span<uint8_t> answer, const UserValues& values);
std::optional<UserValues> ReadUserValues(std::span<const uint8_t> answer);

// The two bitmasks of a feature answer.
[[nodiscard]] bool PutFeatureMasks(std::span<uint8_t> answer, const FeatureMasks& masks);
std::optional<FeatureMasks> ReadFeatureMasks(std::span<const uint8_t> answer);

// The written values from the eighteen, and back into their places there.
WritableSettings WritableFrom(const UserValues& values);
void PlaceWritable(UserValues& values, const WritableSettings& settings);

}  // namespace touchpad_protocol
