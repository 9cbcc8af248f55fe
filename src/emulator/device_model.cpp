#include "emulator/device_model.h"

namespace touchpad_emulator {
namespace {

bool IsFlag(int32_t value) { return value == 0 || value == 1; }
bool IsLevel(int32_t value) { return value >= 0 && value <= kMaxLevel; }
bool IsMargin(int32_t value) { return value >= 0 && value <= kMarginScale; }

UserValues WithBiosStatus(UserValues values, bool biosAllowsEdits) {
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

bool IsAcceptable(const WritableSettings& s) {
  const auto [onOff, palm, stv, smartArea, up, down, left, right] = s;
  return IsFlag(onOff) && IsFlag(smartArea) && IsLevel(palm) && IsLevel(stv) && IsMargin(up) && IsMargin(down) &&
         IsMargin(left) && IsMargin(right) && up + down <= kMarginScale && left + right <= kMarginScale;
}

}  // namespace touchpad_emulator
