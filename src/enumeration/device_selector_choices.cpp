/*
 * Builds ready-made device selectors, singly or as lists. A single record wraps either a selector
 * string obtained from a platform device class or a protocol filter made by ProtocolSelector. A
 * list starts from the records of kStandardRows, or from none, and ListOf appends the records of
 * the functions it is given. Selector strings are obtained when a record is built, not at
 * start-up.
 */
#include "enumeration/device_selector_choices.h"

#include <initializer_list>
#include <vector>

#include "platform/runtime/device_selectors.h"

namespace OrvaneTouchpad {

using platform::DeviceClass;
using platform::DeviceInformationKind;

// The initialisers follow the members' declaration order, where the kind comes before the
// selector; the parameters have them the other way round.
DeviceSelectorInfo::DeviceSelectorInfo(std::string displayName, DeviceClass deviceClass, std::string selector,
                                       DeviceInformationKind kind)
    : displayName_(std::move(displayName)), deviceClass_(deviceClass), kind_(kind), selector_(std::move(selector)) {}

// Puts the id between double quotes exactly as given, braces included: kUpnpProtocol yields
// System.Devices.Aep.ProtocolId:="{0e261de4-12f0-46e6-91ba-428607ccef64}". Nothing is escaped, so
// an id must not contain a quote.
std::string ProtocolSelector(std::string_view protocolId) {
  return "System.Devices.Aep.ProtocolId:=\"" + std::string(protocolId) + "\"";
}

namespace {

// Holds a function rather than a string, which lets the table be constexpr and delays the platform
// call until a list is built.
struct StandardRow {
  const char* displayName;
  DeviceClass deviceClass;
  std::string (*selector)();  // null: the class alone selects
};

// The wrapper supplies the two arguments, because a table row can only hold a function without
// parameters.
std::string HidSelector() { return platform::HidDevice::GetDeviceSelector(0, 0); }
std::string ActivitySensorSelector() { return platform::ActivitySensor::GetDeviceSelector(); }
std::string PedometerSelector() { return platform::Pedometer::GetDeviceSelector(); }
std::string ProximitySelector() { return platform::ProximityDevice::GetDeviceSelector(); }

// A row either narrows by device class and has no selector function, or keeps the class at All and
// lets its function's string select. The first row does neither and so narrows nothing. Row order
// is list order.
constexpr StandardRow kStandardRows[] = {
    {"All Device Interfaces (default)", DeviceClass::All, nullptr},
    {"Audio Capture", DeviceClass::AudioCapture, nullptr},
    {"Audio Render", DeviceClass::AudioRender, nullptr},
    {"Image Scanner", DeviceClass::ImageScanner, nullptr},
    {"Location", DeviceClass::Location, nullptr},
    {"Portable Storage", DeviceClass::PortableStorageDevice, nullptr},
    {"Video Capture", DeviceClass::VideoCapture, nullptr},
    {"Human Interface (HID)", DeviceClass::All, HidSelector},
    {"Activity Sensor", DeviceClass::All, ActivitySensorSelector},
    {"Pedometer", DeviceClass::All, PedometerSelector},
    {"Proximity", DeviceClass::All, ProximitySelector},
    {"Proximity Sensor", DeviceClass::All, ProximitySelector},
};

constexpr std::string_view kBluetoothProtocol = "{e0cbf06c-cd8b-4647-bb8a-263b43f0f974}";
constexpr std::string_view kBluetoothLEProtocol = "{bb7bb05e-5972-42b5-94fc-76eaa7084d49}";
constexpr std::string_view kWsdProtocol = "{782232aa-a2f9-4993-971b-aedc551346b0}";
constexpr std::string_view kUpnpProtocol = "{0e261de4-12f0-46e6-91ba-428607ccef64}";

// Leaves the kind at the constructor's default, Unknown; the class is All, so only the string
// narrows the result.
DeviceSelectorInfoPtr MakeSelector(const char* displayName, std::string selector) {
  return std::make_shared<DeviceSelectorInfo>(displayName, DeviceClass::All, std::move(selector));
}

// Sets the kind as well, because the filter tests a property of association endpoints; with the
// kind left Unknown the record would not say which kind of object to enumerate.
DeviceSelectorInfoPtr MakeProtocolSelector(const char* displayName, std::string_view protocolId) {
  return std::make_shared<DeviceSelectorInfo>(displayName, DeviceClass::All, ProtocolSelector(protocolId),
                                              DeviceInformationKind::AssociationEndpoint);
}

using RecordSource = DeviceSelectorInfoPtr (*)();

// Turns a null selector function into an empty string: "Audio Capture" becomes class AudioCapture
// with no selector, while "Pedometer" becomes class All with the string PedometerSelector returns.
std::vector<DeviceSelectorInfoPtr> StandardRecords() {
  std::vector<DeviceSelectorInfoPtr> records;
  for (const auto& row : kStandardRows)
    records.push_back(std::make_shared<DeviceSelectorInfo>(row.displayName, row.deviceClass,
                                                           row.selector ? row.selector() : std::string()));
  return records;
}

// Appends one new record per function, in the order given, after the records passed in. Twelve
// standard records and three additions make a list of fifteen.
DeviceSelectorList ListOf(std::vector<DeviceSelectorInfoPtr> records, std::initializer_list<RecordSource> additions) {
  for (RecordSource make : additions) records.push_back(make());
  return platform::MakeVectorView(std::move(records));
}

}  // namespace

DeviceSelectorList DeviceSelectorChoices::StandardSelectors() { return ListOf(StandardRecords(), {}); }

DeviceSelectorInfoPtr DeviceSelectorChoices::BluetoothSelector() {
  return MakeProtocolSelector("Bluetooth", kBluetoothProtocol);
}
DeviceSelectorInfoPtr DeviceSelectorChoices::BluetoothUnpairedSelector() {
  return MakeSelector("Bluetooth (unpaired)", platform::BluetoothDevice::GetDeviceSelectorFromPairingState(false));
}
DeviceSelectorInfoPtr DeviceSelectorChoices::BluetoothPairedSelector() {
  return MakeSelector("Bluetooth (paired)", platform::BluetoothDevice::GetDeviceSelectorFromPairingState(true));
}
DeviceSelectorInfoPtr DeviceSelectorChoices::BluetoothLESelector() {
  return MakeProtocolSelector("Bluetooth LE", kBluetoothLEProtocol);
}
DeviceSelectorInfoPtr DeviceSelectorChoices::BluetoothLEUnpairedSelector() {
  return MakeSelector("Bluetooth LE (unpaired)", platform::BluetoothLEDevice::GetDeviceSelectorFromPairingState(false));
}
DeviceSelectorInfoPtr DeviceSelectorChoices::BluetoothLEPairedSelector() {
  return MakeSelector("Bluetooth LE (paired)", platform::BluetoothLEDevice::GetDeviceSelectorFromPairingState(true));
}
// AssociationEndpoint here only shapes the platform's selector string; the record's own kind stays
// Unknown, as MakeSelector leaves it.
DeviceSelectorInfoPtr DeviceSelectorChoices::WiFiDirectSelector() {
  return MakeSelector("Wi-Fi Direct", platform::WiFiDirectDevice::GetDeviceSelector(
                                          platform::WiFiDirectDeviceSelectorType::AssociationEndpoint));
}
// Uses the overload without a type, unlike WiFiDirectSelector, so the two records carry separately
// obtained strings.
DeviceSelectorInfoPtr DeviceSelectorChoices::WiFiDirectPairedSelector() {
  return MakeSelector("Wi-Fi Direct (paired)", platform::WiFiDirectDevice::GetDeviceSelector());
}
DeviceSelectorInfoPtr DeviceSelectorChoices::PosPrinterSelector() {
  return MakeSelector("Point of Service Printer", platform::PosPrinter::GetDeviceSelector());
}
DeviceSelectorInfoPtr DeviceSelectorChoices::VideoCastingSelector() {
  return MakeSelector("Video Casting",
                      platform::CastingDevice::GetDeviceSelector(platform::CastingPlaybackTypes::Video));
}
DeviceSelectorInfoPtr DeviceSelectorChoices::DialAllAppsSelector() {
  return MakeSelector("DIAL (All apps)", platform::DialDevice::GetDeviceSelector(""));
}
DeviceSelectorInfoPtr DeviceSelectorChoices::WsdSelector() {
  return MakeProtocolSelector("Web Services on Devices (WSD)", kWsdProtocol);
}
DeviceSelectorInfoPtr DeviceSelectorChoices::UpnpSelector() { return MakeProtocolSelector("UPnP", kUpnpProtocol); }

// Offers Bluetooth and Bluetooth LE split into paired and unpaired records. All of these additions
// come from MakeSelector, so no record in this list has a kind other than Unknown.
DeviceSelectorList DeviceSelectorChoices::StandardPlusPairingStateSelectors() {
  return ListOf(StandardRecords(), {BluetoothPairedSelector, BluetoothUnpairedSelector, BluetoothLEPairedSelector,
                                    BluetoothLEUnpairedSelector, WiFiDirectSelector, PosPrinterSelector,
                                    VideoCastingSelector, DialAllAppsSelector});
}

DeviceSelectorList DeviceSelectorChoices::StandardPlusPairedSelectors() {
  return ListOf(StandardRecords(), {BluetoothPairedSelector, BluetoothLEPairedSelector, WiFiDirectPairedSelector});
}

DeviceSelectorList DeviceSelectorChoices::StandardPlusProtocolSelectors() {
  return ListOf(StandardRecords(), {BluetoothSelector, BluetoothLESelector, WiFiDirectSelector, PosPrinterSelector,
                                    VideoCastingSelector, DialAllAppsSelector, WsdSelector, UpnpSelector});
}

// Has the same additions as StandardPlusProtocolSelectors, except that the first three are the
// paired variants. A change to the shared tail of one list probably belongs in the other too.
DeviceSelectorList DeviceSelectorChoices::StandardPlusPairedProtocolSelectors() {
  return ListOf(StandardRecords(),
                {BluetoothPairedSelector, BluetoothLEPairedSelector, WiFiDirectPairedSelector, PosPrinterSelector,
                 VideoCastingSelector, DialAllAppsSelector, WsdSelector, UpnpSelector});
}

// Starts from an empty vector, so the standard records are left out, and DIAL is not among the
// additions either. Only the Bluetooth, Bluetooth LE, WSD and UPnP records here filter by protocol
// id; the other three use platform selector strings.
DeviceSelectorList DeviceSelectorChoices::ProtocolOnlySelectors() {
  return ListOf({}, {BluetoothSelector, BluetoothLESelector, WiFiDirectSelector, PosPrinterSelector,
                     VideoCastingSelector, WsdSelector, UpnpSelector});
}

}  // namespace OrvaneTouchpad
