/*
 * Builds device filter texts by joining clauses. Each selector starts with a class clause from
 * SelectsClass, and And appends further property clauses to it. The functions keep no state, so
 * equal arguments give equal texts.
 */
#include "platform/runtime/device_selectors.h"

namespace platform {
namespace {

std::string SelectsClass(std::string_view deviceClass) {
  return "Orvane.Device.Class:=\"" + std::string(deviceClass) + "\"";
}

// The value goes in exactly as given: numbers and flags stay bare, and free text has to pass
// through Quoted first.
std::string And(std::string selector, std::string_view property, std::string_view value) {
  return selector + " AND " + std::string(property) + ":=" + std::string(value);
}

// AQS quotes a double quote inside a text by doubling it.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    // The extra quote goes in ahead of the original, so a"b becomes "a""b" and cannot end the
    // literal early.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Flag(bool value) { return value ? "true" : "false"; }

}  // namespace

// Usage page 13 with usage 5 gives Orvane.Device.Class:="hid" AND Orvane.Hid.UsagePage:=13 AND
// Orvane.Hid.UsageId:=5.
std::string HidDevice::GetDeviceSelector(uint16_t usagePage, uint16_t usageId) {
  return And(And(SelectsClass("hid"), "Orvane.Hid.UsagePage", std::to_string(usagePage)), "Orvane.Hid.UsageId",
             std::to_string(usageId));
}

std::string ActivitySensor::GetDeviceSelector() { return SelectsClass("activity-sensor"); }

std::string Pedometer::GetDeviceSelector() { return SelectsClass("pedometer"); }

std::string ProximityDevice::GetDeviceSelector() { return SelectsClass("proximity"); }

std::string BluetoothDevice::GetDeviceSelectorFromPairingState(bool paired) {
  return And(SelectsClass("bluetooth"), "Orvane.Device.Paired", Flag(paired));
}

std::string BluetoothLEDevice::GetDeviceSelectorFromPairingState(bool paired) {
  return And(SelectsClass("bluetooth-le"), "Orvane.Device.Paired", Flag(paired));
}

// Filters on pairing, whereas the overload below filters on the selector type and leaves pairing
// out.
std::string WiFiDirectDevice::GetDeviceSelector() {
  return And(SelectsClass("wifi-direct"), "Orvane.Device.Paired", Flag(true));
}

std::string WiFiDirectDevice::GetDeviceSelector(WiFiDirectDeviceSelectorType type) {
  return And(SelectsClass("wifi-direct"), "Orvane.WiFiDirect.SelectorType", std::to_string(static_cast<int32_t>(type)));
}

std::string PosPrinter::GetDeviceSelector() { return SelectsClass("pos-printer"); }

// Flags are written as one decimal number, so Audio with Video gives 3.
std::string CastingDevice::GetDeviceSelector(CastingPlaybackTypes types) {
  return And(SelectsClass("casting"), "Orvane.Casting.PlaybackTypes", std::to_string(static_cast<uint32_t>(types)));
}

std::string DialDevice::GetDeviceSelector(std::string_view appName) {
  return And(SelectsClass("dial"), "Orvane.Dial.AppName", Quoted(appName));
}

}  // namespace platform
