#include <utility>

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
  if (!DragState.dragging) DragState.moved = {};
  DragState.dragging = true;
}

void MainPage::OnCanvasPointerMoved(const platform::ui::PointerRoutedEventArgs& args) {
  if (!SmartAreaEditAllowed()) return;
  const platform::ui::Point point = args.GetCurrentPoint(*SmartAreaCanvas);
  if (DragState.dragging) {
    ApplyDragStep(DragState, *SmartAreaRect, *SmartAreaCanvas, point.x, point.y);
    return;
  }
  DragState.zone = HitTestSmartArea(*SmartAreaRect, point.x, point.y);
  UpdatePointerCursor(DragState.zone);
}

void MainPage::OnSurfacePointerReleased(const platform::ui::PointerRoutedEventArgs&) {
  DragState.dragging = false;
  const SmartAreaDragState::MovedEdges moved = std::exchange(DragState.moved, {});
  // Only the edges the drag moved are measured back from the picture; the
  // others keep their margins exactly, and a release without a move sends
  // nothing.
  if (SmartAreaCommitAllowed() && (moved.up || moved.down || moved.left || moved.right)) {
    const SmartAreaMargins measured = MarginsFromSmartAreaRect(*SmartAreaRect);
    UserData& current = TouchpadSettings.Current;
    PendingEdit edit;
    auto take = [&edit](bool wasMoved, int32_t& stored, int32_t now, std::optional<int32_t> PendingEdit::*field) {
      if (!wasMoved) return;
      stored = now;
      edit.*field = now;
    };
    take(moved.up, current.SmartArea_Up_range, measured.up, &PendingEdit::up);
    take(moved.down, current.SmartArea_Down_range, measured.down, &PendingEdit::down);
    take(moved.left, current.SmartArea_Left_range, measured.left, &PendingEdit::left);
    take(moved.right, current.SmartArea_Right_range, measured.right, &PendingEdit::right);
    DescribeSmartArea({.up = current.SmartArea_Up_range,
                       .down = current.SmartArea_Down_range,
                       .left = current.SmartArea_Left_range,
                       .right = current.SmartArea_Right_range});
    Edit(edit);
  }
  DragState.zone = HitZone::None;
  UpdatePointerCursor(DragState.zone);
}

}  // namespace OrvaneTouchpad
