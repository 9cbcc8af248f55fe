/*
 * Defines the device classes and their text form: Boxed<DeviceClass>::ToString picks up BoxedText
 * by argument-dependent lookup, so that function has to stay in the enum's namespace.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/enum_text.h"

namespace platform {

// The broad classes of devices an enumeration can be narrowed to.
enum class DeviceClass : int32_t {
  All = 0,
  AudioCapture = 1,
  AudioRender = 2,
  PortableStorageDevice = 3,
  VideoCapture = 4,
  ImageScanner = 5,
  Location = 6,
};

// The table is written by hand, so a new enumerator needs its own row here.
inline constexpr EnumName<DeviceClass> kDeviceClassNames[] = {
    {DeviceClass::All, "All"},
    {DeviceClass::AudioCapture, "AudioCapture"},
    {DeviceClass::AudioRender, "AudioRender"},
    {DeviceClass::PortableStorageDevice, "PortableStorageDevice"},
    {DeviceClass::VideoCapture, "VideoCapture"},
    {DeviceClass::ImageScanner, "ImageScanner"},
    {DeviceClass::Location, "Location"},
};

inline std::string BoxedText(DeviceClass value) {
  return EnumText<DeviceClass>(value, kDeviceClassNames, "Windows.Devices.Enumeration.DeviceClass");
}

}  // namespace platform
