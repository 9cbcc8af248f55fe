/*
 * Turns canvas coordinates into window coordinates and raises pointer events on the element
 * concerned if the point lies within it. The event arguments carry the window point, and a handler
 * gets it relative to a headless element by subtracting that element's origin. A press just
 * outside the canvas can thus still reach the surface, where a move to the same point is dropped.
 */
#include "testing/headless/ui/pointer_input.h"

#include <utility>

#include "platform/failure.h"
#include "testing/headless/ui/elements.h"

namespace platform::headless {
namespace {
const ElementBounds& BoundsOf(const ui::UIElement& element) {
  // Bounds belong to Placed, which is not part of the ui interface, hence the cast across to it.
  auto* placed = dynamic_cast<const Placed*>(&element);
  if (!placed) ThrowFailure(failure::kInvalidArgument, "not a headless element");
  return placed->bounds;
}
}  // namespace

ui::Point HeadlessPointerArgs::GetCurrentPoint(const ui::UIElement& relativeTo) const {
  const auto& origin = BoundsOf(relativeTo).origin;
  return {windowPoint_.x - origin.x, windowPoint_.y - origin.y};
}

PointerInput::PointerInput(std::shared_ptr<ui::UIElement> surface, std::shared_ptr<ui::UIElement> canvas)
    : surface_(std::move(surface)), canvas_(std::move(canvas)) {}

ui::Point PointerInput::ToWindow(float x, float y) const {
  const auto& origin = BoundsOf(*canvas_).origin;
  // With the canvas at 20,310, the point 5,10 becomes 25,320 in the window; GetCurrentPoint
  // relative to the canvas gives 5,10 again.
  return {origin.x + x, origin.y + y};
}

bool PointerInput::Press(float x, float y) {
  auto point = ToWindow(x, y);
  if (!BoundsOf(*surface_).Contains(point)) return false;
  surface_->PointerPressed.Raise(HeadlessPointerArgs(point));
  return true;
}

bool PointerInput::Move(float x, float y) {
  auto point = ToWindow(x, y);
  if (!BoundsOf(*canvas_).Contains(point)) return false;
  canvas_->PointerMoved.Raise(HeadlessPointerArgs(point));
  return true;
}

bool PointerInput::Release(float x, float y) {
  auto point = ToWindow(x, y);
  if (!BoundsOf(*surface_).Contains(point)) return false;
  surface_->PointerReleased.Raise(HeadlessPointerArgs(point));
  return true;
}

}  // namespace platform::headless
