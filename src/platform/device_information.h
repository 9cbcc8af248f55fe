#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/async_operation.h"
#include "platform/failure.h"
#include "platform/object.h"
#include "platform/runtime/enum_text.h"
#include "platform/runtime/map_view.h"
#include "platform/runtime/random_access_stream.h"

namespace platform {

class DeviceWatcher;

enum class DeviceInformationKind : int32_t {
  Unknown = 0,
  DeviceInterface = 1,
  DeviceContainer = 2,
  Device = 3,
  DeviceInterfaceClass = 4,
  AssociationEndpoint = 5,
  AssociationEndpointContainer = 6,
  AssociationEndpointService = 7,
};

inline constexpr EnumName<DeviceInformationKind> kDeviceInformationKindNames[] = {
    {DeviceInformationKind::Unknown, "Unknown"},
    {DeviceInformationKind::DeviceInterface, "DeviceInterface"},
    {DeviceInformationKind::DeviceContainer, "DeviceContainer"},
    {DeviceInformationKind::Device, "Device"},
    {DeviceInformationKind::DeviceInterfaceClass, "DeviceInterfaceClass"},
    {DeviceInformationKind::AssociationEndpoint, "AssociationEndpoint"},
    {DeviceInformationKind::AssociationEndpointContainer, "AssociationEndpointContainer"},
    {DeviceInformationKind::AssociationEndpointService, "AssociationEndpointService"},
};

inline std::string BoxedText(DeviceInformationKind value) {
  return EnumText<DeviceInformationKind>(value, kDeviceInformationKindNames,
                                         "Windows.Devices.Enumeration.DeviceInformationKind");
}

// A property holding the path of an image file showing the device (a boxed
// string). Records without it show the platform's generic device glyph.
inline constexpr std::string_view kGlyphPathProperty = "Orvane.Device.GlyphPath";

using DevicePropertyMap = std::map<std::string, ObjectPtr>;

// A change reported for a device already known: its identifier and the
// properties that changed (a null value removes a property).
class DeviceInformationUpdate : public Object {
 public:
  DeviceInformationUpdate(std::string id, DevicePropertyMap properties)
      : id_(std::move(id)), properties_(std::move(properties)) {}
  const std::string& Id() const { return id_; }
  const DevicePropertyMap& Properties() const { return properties_; }

 private:
  std::string id_;
  DevicePropertyMap properties_;
};

struct DeviceInformationPairing {
  bool canPair = false;
  bool isPaired = false;
};

// One device, device interface or endpoint as an enumeration reports it.
class DeviceInformation : public Object {
 public:
  DeviceInformation(std::string id, std::string name, DeviceInformationKind kind, DevicePropertyMap properties = {},
                    DeviceInformationPairing pairing = {})
      : id_(std::move(id)),
        name_(std::move(name)),
        kind_(kind),
        properties_(std::move(properties)),
        pairing_(pairing) {}

  const std::string& Id() const { return id_; }
  const std::string& Name() const { return name_; }
  DeviceInformationKind Kind() const { return kind_; }
  const DevicePropertyMap& PropertyEntries() const { return properties_; }
  DeviceInformationPairing Pairing() const { return pairing_; }

  // A read-only copy of the properties as they are now.
  std::shared_ptr<IMapView<std::string, ObjectPtr>> Properties() const {
    return std::make_shared<MapView<std::string, ObjectPtr>>(properties_);
  }

  // Applies a change reported for this record: each property of the update
  // replaces the record's, and a null value removes it. Fails with
  // kInvalidArgument, changing nothing, for an update of another device.
  void Update(const DeviceInformationUpdate& update) {
    if (update.Id() != id_) ThrowFailure(failure::kInvalidArgument, "update of another device");
    for (const auto& [key, value] : update.Properties()) {
      if (value)
        properties_[key] = value;
      else
        properties_.erase(key);
    }
  }

  // The device's glyph: the file named by kGlyphPathProperty, or the generic
  // device glyph. Fails when the file cannot be read. Defined in
  // orvane_platform_runtime.
  AsyncOperation<std::shared_ptr<DeviceThumbnail>> GetGlyphThumbnailAsync() const;

  // A watcher in state Created for the devices this AQS filter selects.
  static std::shared_ptr<DeviceWatcher> CreateWatcher(const std::string& aqsFilter);

 private:
  std::string id_;
  std::string name_;
  DeviceInformationKind kind_;
  DevicePropertyMap properties_;
  DeviceInformationPairing pairing_;
};

using DeviceInformationPtr = std::shared_ptr<DeviceInformation>;

}  // namespace platform
