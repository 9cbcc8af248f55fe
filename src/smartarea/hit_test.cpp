/*
 * Finds the part of the rectangle under a point by comparing its distance to each side.
 */
#include "smartarea/hit_test.h"

namespace OrvaneTouchpad {

HitZone HitTestSmartArea(const platform::ui::UIElement& rect, float x, float y) {
  const double px = x, py = y;
  const double left = rect.CanvasLeft(), top = rect.CanvasTop();
  const double right = left + rect.Width(), bottom = top + rect.Height();
  if (left > px || px > right || top > py || py > bottom) return HitZone::None;
  // The order settles overlaps: in a rectangle 8 wide, a point 4 from both sides is LeftEdge. A
  // distance of exactly 5 is no longer a grip.
  if (px - left < EdgeGripWidth) return HitZone::LeftEdge;
  if (right - px < EdgeGripWidth) return HitZone::RightEdge;
  if (py - top < EdgeGripWidth) return HitZone::TopEdge;
  if (bottom - py < EdgeGripWidth) return HitZone::BottomEdge;
  return HitZone::Move;
}

}  // namespace OrvaneTouchpad
