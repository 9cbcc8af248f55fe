/*
 * Builds the answers to reads from the model: factory values, overlaid with the user's writable
 * ones for the current settings, and the BIOS entry set last from biosAllowsEdits.
 */
#include "emulator/device_model.h"

namespace touchpad_emulator {
namespace {

UserValues WithBiosStatus(UserValues values, bool biosAllowsEdits) {
  // Replaces whatever the factory array holds here.
  values[kBiosStatusIndex] = biosAllowsEdits ? 1 : 0;
  return values;
}

}  // namespace

UserValues CurrentValues(const DeviceModel& model) {
  UserValues values = model.factory;  // carried values are the firmware's
  touchpad_protocol::PlaceWritable(values, model.current);
  return WithBiosStatus(values, model.biosAllowsEdits);
}

UserValues DefaultValues(const DeviceModel& model) { return WithBiosStatus(model.factory, model.biosAllowsEdits); }

}  // namespace touchpad_emulator
