#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The selector operations of the platform's device classes. Each returns an
// AQS filter that names what it selects and with which arguments, so two
// calls with different arguments give different texts.
namespace platform {

class HidDevice {
 public:
  static std::string GetDeviceSelector(uint16_t usagePage, uint16_t usageId);
};

class ActivitySensor {
 public:
  static std::string GetDeviceSelector();
};

class Pedometer {
 public:
  static std::string GetDeviceSelector();
};

class ProximityDevice {
 public:
  static std::string GetDeviceSelector();
};

class BluetoothDevice {
 public:
  static std::string GetDeviceSelectorFromPairingState(bool paired);
};

class BluetoothLEDevice {
 public:
  static std::string GetDeviceSelectorFromPairingState(bool paired);
};

enum class WiFiDirectDeviceSelectorType : int32_t {
  DeviceInterface = 0,
  AssociationEndpoint = 1,
};

class WiFiDirectDevice {
 public:
  // Without a type: the paired devices' interfaces.
  static std::string GetDeviceSelector();
  static std::string GetDeviceSelector(WiFiDirectDeviceSelectorType type);
};

class PosPrinter {
 public:
  static std::string GetDeviceSelector();
};

// Flags; combine with |.
enum class CastingPlaybackTypes : uint32_t {
  None = 0,
  Audio = 1,
  Video = 2,
  Picture = 4,
};

class CastingDevice {
 public:
  static std::string GetDeviceSelector(CastingPlaybackTypes types);
};

class DialDevice {
 public:
  // An empty name selects devices offering any application.
  static std::string GetDeviceSelector(std::string_view appName);
};

}  // namespace platform
