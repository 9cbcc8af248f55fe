#pragma once

#include <windows.h>

namespace platform::win32 {

// A right-to-left page has a mirrored frame, and every window in it inherits
// the mirroring: its x runs from its right edge, and what it calls its left
// (SS_LEFT, DT_LEFT, a position) is on the screen's right. The page itself
// speaks of the screen's left and right, as the user sees them.
inline bool IsMirrored(HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0; }

// The side `window` calls its right for the screen's right (or left).
inline bool RightIn(HWND window, bool screenRight) { return screenRight != IsMirrored(window); }

// A box given from the screen's left edge of a `width` wide client area, in
// the coordinates of `window`'s client area; and back, as mirroring twice
// is no mirroring.
inline RECT InClientOf(HWND window, RECT box, LONG width) {
  if (!IsMirrored(window)) return box;
  return {width - box.right, box.top, width - box.left, box.bottom};
}

// Sets whether `window`'s text reads right to left, aligned to the screen's
// right then; gives whether that is the side the window calls its right.
inline bool SetReadingOrder(HWND window, bool rightToLeft) {
  const bool right = RightIn(window, rightToLeft);
  LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_RTLREADING | WS_EX_RIGHT);
  if (rightToLeft) extended |= WS_EX_RTLREADING;
  if (right) extended |= WS_EX_RIGHT;
  SetWindowLongPtrW(window, GWL_EXSTYLE, extended);
  return right;
}

}  // namespace platform::win32
