#pragma once

#include <cstdint>
#include <optional>

#include "device/touchpad_settings.h"

namespace OrvaneTouchpad {

// The values the user changed and the touchpad has not yet been sent: only
// these go on top of the settings read just before the write, so a value
// changed elsewhere is never put back.
struct PendingEdit {
  std::optional<bool> onOff;
  std::optional<int32_t> palm, stv;
  std::optional<bool> smartArea;
  std::optional<int32_t> up, down, left, right;

  // One value: With(&PendingEdit::palm, 3).
  template <class T>
  static PendingEdit With(std::optional<T> PendingEdit::*field, T value) {
    PendingEdit edit;
    edit.*field = value;
    return edit;
  }

  bool Empty() const { return !onOff && !palm && !stv && !smartArea && !up && !down && !left && !right; }
  // Later edits of the same value win.
  void Merge(const PendingEdit& later) {
    auto take = [](auto& mine, const auto& theirs) {
      if (theirs) mine = theirs;
    };
    take(onOff, later.onOff), take(palm, later.palm), take(stv, later.stv), take(smartArea, later.smartArea);
    take(up, later.up), take(down, later.down), take(left, later.left), take(right, later.right);
  }
  void ApplyTo(UserData& data) const {
    if (onOff) data.TPOnOff = *onOff;
    if (palm) data.Palm_Level = *palm;
    if (stv) data.STV_Level = *stv;
    if (smartArea) data.SmartArea_Enable = *smartArea;
    if (up) data.SmartArea_Up_range = *up;
    if (down) data.SmartArea_Down_range = *down;
    if (left) data.SmartArea_Left_range = *left;
    if (right) data.SmartArea_Right_range = *right;
  }
  // All eight values a write carries, as `data` holds them.
  static PendingEdit AllOf(const UserData& data) {
    return {data.TPOnOff,
            data.Palm_Level,
            data.STV_Level,
            data.SmartArea_Enable,
            data.SmartArea_Up_range,
            data.SmartArea_Down_range,
            data.SmartArea_Left_range,
            data.SmartArea_Right_range};
  }
};

}  // namespace OrvaneTouchpad
