#pragma once

#include <cstdint>
#include <string>

namespace OrvaneTouchpad {

// The eighteen values the driver keeps per user, in declaration order. The
// driver's answer lists them in another order (see protocol/touchpad_layout.h).
struct UserData {
  bool TPOnOff = false;
  int32_t Palm_Level = 0;
  int32_t STV_Level = 0;
  bool SmartArea_Enable = false;
  int32_t SmartArea_Up_range = 0;
  int32_t SmartArea_Down_range = 0;
  int32_t SmartArea_Left_range = 0;
  int32_t SmartArea_Right_range = 0;
  bool UserFlag7 = false;  // carried only: decoded and copied, never shown or sent
  int32_t UserValue8 = 0;
  int32_t UserValue9 = 0;
  bool UserFlag10 = false;
  bool UserFlag11 = false;
  bool UserFlag12 = false;
  bool UserFlag13 = false;
  bool uBIOS_TP_Status = false;  // false: the BIOS forbids edits
  bool UserFlag15 = false;
  bool UserFlag17 = false;

  bool operator==(const UserData&) const = default;
};

// What the application knows about the touchpad. One instance for the whole
// process; only the UI thread touches it, so it is plain data without locks.
struct TouchpadState {
  UserData Current;
  UserData Defaults;
  uint32_t TPUISupportFunction = 0;  // bit 0: reset to defaults supported
  uint32_t PSUITSupportFunction = 0;
  std::string DeviceId;
  bool DeviceFound = false;
  bool PageReady = false;
  double CanvasWidth = 0;
  double CanvasHeight = 0;
};

inline TouchpadState TouchpadSettings;

}  // namespace OrvaneTouchpad
