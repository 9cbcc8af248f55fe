/*
 * Turns pointer travel into a new place and size for the rectangle, one step at a time.
 * ApplyDragStep reads the rectangle, Dragged shifts it freely, Clamped pulls it back to the canvas
 * and Acceptable judges the result. Rectangle and anchor are written together at the end, so
 * travel from a refused step still counts in the next one.
 */
#include "smartarea/drag.h"

#include "protocol/touchpad_values.h"

namespace OrvaneTouchpad {
namespace {
struct Placement {
  double left, top, width, height;
};

// A left or top edge changes origin and size by opposite amounts, which keeps the far edge still:
// left 10, width 80 and dx 5 give left 15, width 75, and the right edge stays at 90.
Placement Dragged(Placement p, HitZone zone, double dx, double dy) {
  switch (zone) {
    case HitZone::Move:
      return {p.left + dx, p.top + dy, p.width, p.height};
    case HitZone::LeftEdge:
      return {p.left + dx, p.top, p.width - dx, p.height};
    case HitZone::RightEdge:
      return {p.left, p.top, p.width + dx, p.height};
    case HitZone::TopEdge:
      return {p.left, p.top + dy, p.width, p.height - dy};
    case HitZone::BottomEdge:
      return {p.left, p.top, p.width, p.height + dy};
    case HitZone::None:
      break;
  }
  return p;
}

// Keeps a dragged placement inside the canvas. The new origin is limited by
// the size before the step, the new size by the new origin.
Placement Clamped(Placement next, const Placement& current, HitZone zone, double canvasWidth, double canvasHeight) {
  // An edge dragged past 0 stops there without moving the far edge: left 10, width 80 and dx -15
  // give left -5, width 95; the width becomes 80 + 10 = 90 to match the left of 0 set below.
  if (zone != HitZone::Move) {
    if (next.left < 0) next.width = current.width + current.left;
    if (next.top < 0) next.height = current.height + current.top;
  }
  double left = next.left < 0 ? 0 : next.left;
  if (current.width + left > canvasWidth) left = canvasWidth - current.width;
  double top = next.top < 0 ? 0 : next.top;
  if (current.height + top > canvasHeight) top = canvasHeight - current.height;
  if (next.width + left > canvasWidth) next.width = canvasWidth - left;
  if (next.height + top > canvasHeight) next.height = canvasHeight - top;
  return {left, top, next.width, next.height};
}

bool Acceptable(const Placement& p, double canvasWidth, double canvasHeight) {
  if (p.left < 0 || p.top < 0 || p.width + p.left > canvasWidth || p.height + p.top > canvasHeight) return false;
  // At least the smallest extent the touchpad keeps, on each axis.
  constexpr double kSmallest =
      static_cast<double>(touchpad_protocol::kSmallestExtent) / touchpad_protocol::kMarginScale;
  return !(canvasWidth * kSmallest > p.width || canvasHeight * kSmallest > p.height);
}
}  // namespace

bool ApplyDragStep(SmartAreaDragState& state, platform::ui::UIElement& rect, const platform::ui::UIElement& canvas,
                   float x, float y) {
  const double dx = x - state.anchorX;
  const double dy = y - state.anchorY;
  const Placement current{rect.CanvasLeft(), rect.CanvasTop(), rect.Width(), rect.Height()};
  Placement next = Dragged(current, state.zone, dx, dy);
  // Refuses an edge dragged onto or past its opposite. The negated form also refuses a NaN size,
  // which compares false.
  if (!(next.width > 0) || !(next.height > 0)) return false;
  const double canvasWidth = canvas.Width(), canvasHeight = canvas.Height();
  next = Clamped(next, current, state.zone, canvasWidth, canvasHeight);
  if (!Acceptable(next, canvasWidth, canvasHeight)) return false;
  rect.SetCanvasLeft(next.left);
  rect.SetCanvasTop(next.top);
  rect.SetWidth(next.width);
  rect.SetHeight(next.height);
  // The anchor takes the pointer's position even when clamping cut the travel short.
  state.anchorX = x;
  state.anchorY = y;
  return true;
}

}  // namespace OrvaneTouchpad
