#pragma once

#include <cstdint>

#include "platform/ui/elements.h"

namespace OrvaneTouchpad {

// The SmartArea as the touchpad keeps it: four margins from the pad's edges,
// in ten-thousandths of the pad's height (up, down) or width (left, right).
struct SmartAreaMargins {
  int32_t up = 0, down = 0, left = 0, right = 0;
  bool operator==(const SmartAreaMargins&) const = default;
};

// Takes the canvas's declared size as the pad's extent in CanvasWidth and
// CanvasHeight of TouchpadSettings.
void CaptureCanvasSize(const platform::ui::UIElement& canvas);

// The rectangle of four margins of 1000, before the touchpad has answered.
void PlaceInitialSmartAreaRect(platform::ui::UIElement& rect);

// Places the rectangle from margins as they come, unchecked; a pair of
// opposite margins adding up to the whole pad or more gives a size of 0.
void PlaceSmartAreaRect(platform::ui::UIElement& rect, SmartAreaMargins margins);

// The margins the rectangle stands for, cut to hundredths of a pixel and then
// to whole ten-thousandths: never rounded up.
SmartAreaMargins MarginsFromSmartAreaRect(const platform::ui::UIElement& rect);

}  // namespace OrvaneTouchpad
