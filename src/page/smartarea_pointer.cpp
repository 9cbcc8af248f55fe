/*
 * Turns pointer presses, moves and releases into edits of the SmartArea rectangle. A press stores
 * the zone hit and an anchor point in DragState, and moves feed these to ApplyDragStep. The
 * release converts the rectangle to margins, puts them in TouchpadSettings.Current and requests
 * one write for the whole drag.
 */
#include "device/requests.h"
#include "device/touchpad_settings.h"
#include "page/main_page.h"
#include "page/smartarea_guards.h"
#include "smartarea/cursor.h"
#include "smartarea/drag.h"
#include "smartarea/geometry.h"

namespace OrvaneTouchpad {

void MainPage::OnSurfacePointerPressed(const platform::ui::PointerRoutedEventArgs& args) {
  if (!SmartAreaEditAllowed()) return;
  const platform::ui::Point point = args.GetCurrentPoint(*SmartAreaCanvas);
  DragState.zone = HitTestSmartArea(*SmartAreaRect, point.x, point.y);
  UpdatePointerCursor(DragState.zone);
  if (DragState.zone == HitZone::None) return;
  DragState.anchorX = point.x;
  DragState.anchorY = point.y;
  DragState.dragging = true;
}

void MainPage::OnCanvasPointerMoved(const platform::ui::PointerRoutedEventArgs& args) {
  if (!SmartAreaEditAllowed()) return;
  const platform::ui::Point point = args.GetCurrentPoint(*SmartAreaCanvas);
  if (DragState.dragging) {
    ApplyDragStep(DragState, *SmartAreaRect, *SmartAreaCanvas, point.x, point.y);
    // No hit test during a drag: the zone chosen at the press stays in force even when the pointer
    // leaves it.
    return;
  }
  DragState.zone = HitTestSmartArea(*SmartAreaRect, point.x, point.y);
  UpdatePointerCursor(DragState.zone);
}

void MainPage::OnSurfacePointerReleased(const platform::ui::PointerRoutedEventArgs&) {
  // Cleared ahead of the guard, so the drag ends even when the commit is refused; ReadIsDue holds
  // back timed reads while this is set.
  DragState.dragging = false;
  if (SmartAreaCommitAllowed()) {
    const SmartAreaMargins margins = MarginsFromSmartAreaRect(*SmartAreaRect);
    UserData& current = TouchpadSettings.Current;
    current.SmartArea_Up_range = margins.up;
    current.SmartArea_Down_range = margins.down;
    current.SmartArea_Left_range = margins.left;
    current.SmartArea_Right_range = margins.right;
    DescribeSmartArea(margins);
    RequestWriteSettings(Self());
  }
  DragState.zone = HitZone::None;
  UpdatePointerCursor(DragState.zone);
}

}  // namespace OrvaneTouchpad
