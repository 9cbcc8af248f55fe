/*
 * Gives each pairing protection level a fixed 32-bit value and a text form, which BoxedText finds
 * by searching the name table through EnumText.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/enum_text.h"

namespace platform {

// How strongly a pairing is to be protected.
enum class DevicePairingProtectionLevel : int32_t {
  Default = 0,
  None = 1,
  Encryption = 2,
  EncryptionAndAuthentication = 3,
};

// A level added to the enumeration needs a row here too. A value without one, such as 4, gets the
// full type name as its text.
inline constexpr EnumName<DevicePairingProtectionLevel> kDevicePairingProtectionLevelNames[] = {
    {DevicePairingProtectionLevel::Default, "Default"},
    {DevicePairingProtectionLevel::None, "None"},
    {DevicePairingProtectionLevel::Encryption, "Encryption"},
    {DevicePairingProtectionLevel::EncryptionAndAuthentication, "EncryptionAndAuthentication"},
};

inline std::string BoxedText(DevicePairingProtectionLevel value) {
  return EnumText<DevicePairingProtectionLevel>(value, kDevicePairingProtectionLevelNames,
                                                "Windows.Devices.Enumeration.DevicePairingProtectionLevel");
}

}  // namespace platform
