#pragma once

#include "platform/ui/elements.h"

namespace OrvaneTouchpad {

// What a press at a point would grab. There are no corner zones.
enum class HitZone { None, Move, LeftEdge, RightEdge, TopEdge, BottomEdge };

// A point closer than this to an edge, inside the rectangle, grabs the edge.
inline constexpr double EdgeGripWidth = 5;

// The zone of a point in canvas coordinates. The outline counts as inside; a
// corner belongs to the left or right edge, the left one first.
HitZone HitTestSmartArea(const platform::ui::UIElement& rect, float x, float y);

}  // namespace OrvaneTouchpad
