#pragma once

#include "smartarea/hit_test.h"

namespace OrvaneTouchpad {

// The pointer's hold on the rectangle. The anchor is read only while
// dragging, and every drag begins with a press that sets it.
struct SmartAreaDragState {
  bool dragging = false;
  float anchorX = 0;  // canvas x at the press or the last accepted step
  float anchorY = 0;
  HitZone zone = HitZone::None;  // dragged zone, or the zone under the pointer
};

}  // namespace OrvaneTouchpad
