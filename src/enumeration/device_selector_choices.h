#pragma once

#include <memory>
#include <string>

#include "platform/device_information.h"
#include "platform/object.h"
#include "platform/runtime/device_class.h"
#include "platform/runtime/vector_view.h"

namespace OrvaneTouchpad {

// Names a device selector for display and carries what an enumeration needs.
// Setting a property notifies nothing.
class DeviceSelectorInfo : public platform::Object {
 public:
  DeviceSelectorInfo(std::string displayName, platform::DeviceClass deviceClass, std::string selector,
                     platform::DeviceInformationKind kind = platform::DeviceInformationKind::Unknown);

  const std::string& DisplayName() const { return displayName_; }
  void SetDisplayName(std::string value) { displayName_ = std::move(value); }
  platform::DeviceClass DeviceClassSelector() const { return deviceClass_; }
  void SetDeviceClassSelector(platform::DeviceClass value) { deviceClass_ = value; }
  platform::DeviceInformationKind Kind() const { return kind_; }
  void SetKind(platform::DeviceInformationKind value) { kind_ = value; }
  // Empty when the record selects by device class alone.
  const std::string& Selector() const { return selector_; }
  void SetSelector(std::string value) { selector_ = std::move(value); }

  std::string RuntimeClassName() const override { return "OrvaneTouchpad.DeviceSelectorInfo"; }

 private:
  std::string displayName_;
  platform::DeviceClass deviceClass_;
  platform::DeviceInformationKind kind_;
  std::string selector_;
};

using DeviceSelectorInfoPtr = std::shared_ptr<DeviceSelectorInfo>;
using DeviceSelectorList = std::shared_ptr<platform::IVectorView<DeviceSelectorInfoPtr>>;

// Ready-made selectors. Every read builds new records and a new list, so two
// reads give equal but distinct objects.
class DeviceSelectorChoices : public platform::Object {
 public:
  static DeviceSelectorList StandardSelectors();
  static DeviceSelectorInfoPtr BluetoothSelector();
  static DeviceSelectorInfoPtr BluetoothUnpairedSelector();
  static DeviceSelectorInfoPtr BluetoothPairedSelector();
  static DeviceSelectorInfoPtr BluetoothLESelector();
  static DeviceSelectorInfoPtr BluetoothLEUnpairedSelector();
  static DeviceSelectorInfoPtr BluetoothLEPairedSelector();
  static DeviceSelectorInfoPtr WiFiDirectSelector();
  static DeviceSelectorInfoPtr WiFiDirectPairedSelector();
  static DeviceSelectorInfoPtr PosPrinterSelector();
  static DeviceSelectorInfoPtr VideoCastingSelector();
  static DeviceSelectorInfoPtr DialAllAppsSelector();
  static DeviceSelectorInfoPtr WsdSelector();
  static DeviceSelectorInfoPtr UpnpSelector();
  static DeviceSelectorList StandardPlusPairingStateSelectors();
  static DeviceSelectorList StandardPlusPairedSelectors();
  static DeviceSelectorList StandardPlusProtocolSelectors();
  static DeviceSelectorList StandardPlusPairedProtocolSelectors();
  static DeviceSelectorList ProtocolOnlySelectors();

  std::string RuntimeClassName() const override { return "OrvaneTouchpad.DeviceSelectorChoices"; }
};

// The AQS filter selecting the association endpoints of one protocol.
std::string ProtocolSelector(std::string_view protocolId);

}  // namespace OrvaneTouchpad
