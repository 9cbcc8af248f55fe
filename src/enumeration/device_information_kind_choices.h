#pragma once

#include <memory>
#include <string>

#include "platform/device_information.h"
#include "platform/object.h"
#include "platform/runtime/vector_view.h"

namespace OrvaneTouchpad {

using DeviceInformationKindList = std::shared_ptr<platform::IVectorView<platform::DeviceInformationKind>>;

// A named set of device-information kinds an enumeration can report.
class DeviceInformationKindChoice : public platform::Object {
 public:
  DeviceInformationKindChoice(std::string displayName, DeviceInformationKindList kinds);

  const std::string& DisplayName() const { return displayName_; }
  void SetDisplayName(std::string value) { displayName_ = std::move(value); }
  const DeviceInformationKindList& DeviceInformationKinds() const { return kinds_; }
  void SetDeviceInformationKinds(DeviceInformationKindList value) { kinds_ = std::move(value); }

  std::string RuntimeClassName() const override { return "OrvaneTouchpad.DeviceInformationKindChoice"; }

 private:
  std::string displayName_;
  DeviceInformationKindList kinds_;
};

using DeviceInformationKindChoicePtr = std::shared_ptr<DeviceInformationKindChoice>;

class DeviceInformationKindChoices : public platform::Object {
 public:
  // Eight new choices in a new list on every read; no two share a kinds list.
  static std::shared_ptr<platform::IVectorView<DeviceInformationKindChoicePtr>> AllKindChoices();

  std::string RuntimeClassName() const override { return "OrvaneTouchpad.DeviceInformationKindChoices"; }
};

}  // namespace OrvaneTouchpad
