/*
 * Maps a page's cursor type to a stock system cursor and sets it for the current window.
 */
#include "backends/win32/pointer_cursor.h"

#include "platform/ui/window.h"

namespace platform::win32 {

LPCWSTR SystemCursorName(ui::CoreCursorType type) {
  switch (type) {
    case ui::CoreCursorType::Hand:
      return IDC_HAND;
    case ui::CoreCursorType::SizeWestEast:
      return IDC_SIZEWE;
    case ui::CoreCursorType::SizeNorthSouth:
      return IDC_SIZENS;
    case ui::CoreCursorType::SizeAll:
      return IDC_SIZEALL;
    case ui::CoreCursorType::Cross:
      return IDC_CROSS;
    case ui::CoreCursorType::IBeam:
      return IDC_IBEAM;
    case ui::CoreCursorType::Wait:
      return IDC_WAIT;
    default:
      return IDC_ARROW;
  }
}

bool ShowCurrentCursor() {
  // An exception on the way to the cursor counts as having none, so it does not escape into the
  // window procedure that is handling WM_SETCURSOR.
  try {
    auto cursor = ui::Window::Current()->GetCoreWindow()->PointerCursor();
    if (!cursor) return false;
    // Stock cursors are shared by the system, so the handle is not destroyed.
    SetCursor(LoadCursorW(nullptr, SystemCursorName(cursor->Type())));
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace platform::win32
