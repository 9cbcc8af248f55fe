/*
 * Turns a hit-test zone into a pointer shape and sets it on the current window's core window.
 */
#include "smartarea/cursor.h"

#include <memory>

#include "platform/ui/window.h"

namespace OrvaneTouchpad {

using platform::ui::CoreCursorType;

CoreCursorType CursorForZone(HitZone zone) {
  switch (zone) {
    case HitZone::Move:
      return CoreCursorType::Hand;
    case HitZone::LeftEdge:
    case HitZone::RightEdge:
      return CoreCursorType::SizeWestEast;
    case HitZone::TopEdge:
    case HitZone::BottomEdge:
      return CoreCursorType::SizeNorthSouth;
    case HitZone::None:
      break;
  }
  return CoreCursorType::Arrow;
}

void UpdatePointerCursor(HitZone zone) {
  auto cursor = std::make_shared<platform::ui::CoreCursor>(CursorForZone(zone), 0);
  auto window = platform::ui::Window::Current()->GetCoreWindow();
  auto shown = window->PointerCursor();
  // A missing cursor counts as different. Comparing types, not pointers, matters because the
  // cursor made above is a new object on each call.
  if (!shown || shown->Type() != cursor->Type()) window->SetPointerCursor(cursor);
}

}  // namespace OrvaneTouchpad
