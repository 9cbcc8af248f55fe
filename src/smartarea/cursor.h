#pragma once

#include "platform/ui/core_window.h"
#include "smartarea/hit_test.h"

namespace OrvaneTouchpad {

// The cursor that tells what a press in the zone would do.
platform::ui::CoreCursorType CursorForZone(HitZone zone);

// Shows the zone's cursor over the current window; leaves the window's
// cursor alone when it already has that type.
void UpdatePointerCursor(HitZone zone);

}  // namespace OrvaneTouchpad
