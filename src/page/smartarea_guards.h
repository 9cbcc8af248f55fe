#pragma once

#include "device/touchpad_settings.h"

namespace OrvaneTouchpad {

// The rectangle may be edited only while it means something to the touchpad.
inline bool SmartAreaEditAllowed() {
  const UserData& current = TouchpadSettings.Current;
  return TouchpadSettings.PageReady && current.SmartArea_Enable && current.TPOnOff;
}

// The margins are sent even while the SmartArea is off.
inline bool SmartAreaCommitAllowed() { return TouchpadSettings.PageReady && TouchpadSettings.Current.TPOnOff; }

}  // namespace OrvaneTouchpad
