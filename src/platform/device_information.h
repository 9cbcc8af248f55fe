#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/object.h"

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
