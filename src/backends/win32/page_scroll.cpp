/*
 * Keeps a page window placed inside its top-level window and scrolls it vertically when it is
 * taller than the client area. Reported overflow adds up in extra_, while scroll bar requests,
 * wheel turns and focus moves become a position that ScrollTo clamps to 0..extra_. Fit turns both
 * values into the scroll bar's state and the page's rectangle, then runs the arrange callback.
 * ForgetOverflow only changes the numbers, so nothing moves until the next Fit.
 */
#include "backends/win32/page_scroll.h"

#include <algorithm>
#include <utility>

namespace platform::win32 {

void PageScroll::SetPage(HWND root, std::function<void()> arrange) {
  page_ = root;
  dpi_ = GetDpiForWindow(window_);
  arrange_ = std::move(arrange);
  Fit();
}

void PageScroll::Fit() const {
  if (!page_) return;
  RECT client{};
  GetClientRect(window_, &client);
  // Taller than the window by what the screen could not give; scrolled.
  SCROLLINFO scroll{sizeof scroll, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  // The last reachable position is nMax - nPage + 1: a client height of 600 with 200 extra gives
  // 799 and 600, so 200, which is extra_. A range of 0 to 0 hides the bar.
  scroll.nMax = extra_ > 0 ? client.bottom + extra_ - 1 : 0;
  scroll.nPage = extra_ > 0 ? static_cast<UINT>(client.bottom) : 0;
  // Clamped here without changing scrolled_, which may exceed extra_ after ForgetOverflow until
  // the overflow is reported again.
  scroll.nPos = std::clamp(scrolled_, 0, extra_);
  SetScrollInfo(window_, SB_VERT, &scroll, TRUE);
  MoveWindow(page_, 0, -scroll.nPos, client.right, client.bottom + extra_, TRUE);
  if (arrange_) arrange_();
}

void PageScroll::AddOverflow(int pixels) {
  if (pixels <= 0) return;
  extra_ += pixels;
  Fit();
}

void PageScroll::ForgetOverflow(UINT dpi) {
  const UINT old = dpi_ ? dpi_ : GetDpiForWindow(window_);
  // Needs the old scale, so it runs before dpi_ is replaced: 100 pixels at 96 become 150 at 144.
  scrolled_ = MulDiv(scrolled_, static_cast<int>(dpi), static_cast<int>(old));
  dpi_ = dpi;
  extra_ = 0;
}

void PageScroll::ScrollTo(int position) {
  scrolled_ = std::clamp(position, 0, extra_);
  Fit();
}

int PageScroll::LineHeight() const { return MulDiv(20, GetDpiForWindow(window_), 96); }

void PageScroll::OnScrollBar(WORD request) {
  SCROLLINFO scroll{sizeof scroll, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(window_, SB_VERT, &scroll);
  const int page = static_cast<int>(scroll.nPage);
  switch (request) {
    case SB_LINEUP:
      ScrollTo(scrolled_ - LineHeight());
      break;
    case SB_LINEDOWN:
      ScrollTo(scrolled_ + LineHeight());
      break;
    case SB_PAGEUP:
      ScrollTo(scrolled_ - page);
      break;
    case SB_PAGEDOWN:
      ScrollTo(scrolled_ + page);
      break;
    case SB_TOP:
      ScrollTo(0);
      break;
    case SB_BOTTOM:
      ScrollTo(extra_);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      ScrollTo(scroll.nTrackPos);
      break;
    default:
      break;
  }
}

bool PageScroll::OnWheel(int delta) {
  if (extra_ <= 0) return false;
  // A positive delta scrolls up. One notch of 120 at 96 DPI moves 120 * 20 * 3 / 120 = 60 pixels;
  // multiplying first keeps partial notches, so 30 moves 15.
  ScrollTo(scrolled_ - delta * LineHeight() * 3 / WHEEL_DELTA);
  return true;
}

void PageScroll::ScrollIntoView(HWND control) {
  if (extra_ <= 0) return;
  RECT box{}, client{};
  GetWindowRect(control, &box);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&box), 2);
  GetClientRect(window_, &client);
  const int margin = LineHeight() / 2;
  if (box.bottom > client.bottom) {
    ScrollTo(scrolled_ + static_cast<int>(box.bottom - client.bottom) + margin);
  } else if (box.top < 0) {
    ScrollTo(scrolled_ + static_cast<int>(box.top) - margin);
  }
}

}  // namespace platform::win32
