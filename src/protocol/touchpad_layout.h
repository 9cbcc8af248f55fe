#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "protocol/interface_class.h"

// The touchpad driver's one I/O control, byte for byte. The application, the
// emulator and the in-memory touchpad all take their numbers from here, so
// they cannot drift apart. All integers are little-endian.
namespace touchpad_protocol {

// The interface class the touchpad's driver publishes; matched exactly.
inline constexpr std::string_view kTouchpadInterfaceClass = ORVANE_TOUCHPAD_INTERFACE_CLASS;

// Device type 0x2A, function 7, any access, buffered.
inline constexpr uint16_t kControlDeviceType = 0x2A;
inline constexpr uint16_t kControlFunction = 7;
inline constexpr uint32_t kTouchpadControlCode = uint32_t{kControlDeviceType} << 16 | uint32_t{kControlFunction} << 2;
static_assert(kTouchpadControlCode == 0x002A001C);

// Every request carries a buffer of this size, which the answer then
// overwrites in place.
inline constexpr uint32_t kTransferBufferSize = 124814;

// A request starts with this tag and the command.
inline constexpr uint8_t kRequestTag = 0x07;
enum class Command : uint8_t {
  SetUserData = 0x38,
  GetUserData = 0x39,
  DeviceCommand = 0x3A,
  GetUIDefaults = 0x3C,
  GetUISupportFunction = 0x3D,
};

// A write carries this constant, then its eight values.
inline constexpr size_t kWriteConstantOffset = 6;
inline constexpr int32_t kWriteConstant = 1;
inline constexpr size_t kRequestValuesOffset = 10;

// Answers carry their values from here on.
inline constexpr size_t kAnswerValuesOffset = 1034;

// The eighteen per-user values, in the order the driver answers them.
inline constexpr size_t kUserValueCount = 18;
using UserValues = std::array<int32_t, kUserValueCount>;
enum ValueIndex : size_t {
  kPalmLevel,
  kStvLevel,
  kSmartAreaEnable,
  kSmartAreaUp,
  kSmartAreaDown,
  kSmartAreaLeft,
  kSmartAreaRight,
  kUserFlag7,
  kUserValue8,
  kUserValue9,
  kUserFlag10,
  kUserFlag11,
  kUserFlag12,
  kUserFlag13,
  kBiosTpStatus,  // 0: the BIOS forbids edits
  kUserFlag15,
  kTPOnOff,
  kUserFlag17,
};
static_assert(kUserFlag17 + 1 == kUserValueCount);

// The eight values a write carries, in the order it carries them, and where
// each of them sits in an answer.
inline constexpr size_t kWritableCount = 8;
using WritableSettings = std::array<int32_t, kWritableCount>;
enum WrittenIndex : size_t {
  kWrittenTPOnOff,
  kWrittenPalmLevel,
  kWrittenStvLevel,
  kWrittenSmartAreaEnable,
  kWrittenSmartAreaUp,
  kWrittenSmartAreaDown,
  kWrittenSmartAreaLeft,
  kWrittenSmartAreaRight,
};
static_assert(kWrittenSmartAreaRight + 1 == kWritableCount);
inline constexpr std::array<size_t, kWritableCount> kWritableAnswerIndex = {
    kTPOnOff, kPalmLevel, kStvLevel, kSmartAreaEnable, kSmartAreaUp, kSmartAreaDown, kSmartAreaLeft, kSmartAreaRight,
};
static_assert(kWritableAnswerIndex[kWrittenTPOnOff] == kTPOnOff &&
              kWritableAnswerIndex[kWrittenPalmLevel] == kPalmLevel &&
              kWritableAnswerIndex[kWrittenStvLevel] == kStvLevel);

// The two feature bitmasks, in the order the driver answers them.
struct FeatureMasks {
  uint32_t tpUISupportFunction = 0;  // bit 0: reset to factory defaults
  uint32_t psUISupportFunction = 0;

  bool operator==(const FeatureMasks&) const = default;
};

// The bytes each request and answer must hold: fewer and the values are not there.
inline constexpr size_t kWriteRequestSize = kRequestValuesOffset + 4 * kWritableCount;
inline constexpr size_t kUserValuesAnswerSize = kAnswerValuesOffset + 4 * kUserValueCount;
inline constexpr size_t kFeatureMasksAnswerSize = kAnswerValuesOffset + 4 * 2;

}  // namespace touchpad_protocol
