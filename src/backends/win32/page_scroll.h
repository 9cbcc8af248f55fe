#pragma once

#include <windows.h>

#include <functional>

namespace platform::win32 {

// The page inside the top-level window: it fills the client area, and what
// the monitor's work area could not give the window is scrolled to (a
// vertical scroll bar, the wheel, the focus moving out of view).
class PageScroll {
 public:
  explicit PageScroll(HWND window) : window_(window) {}

  // `arrange` places the page's controls after each fit.
  void SetPage(HWND root, std::function<void()> arrange);
  HWND Page() const { return page_; }
  // Places the page for the window's client area and the scroll position.
  void Fit() const;
  // The page is taller than the window by `pixels` more.
  void AddOverflow(int pixels);
  // The scale changed to `dpi`: the overflow, in pixels of the old scale, is
  // dropped for the page to report anew; the position keeps its place.
  void ForgetOverflow(UINT dpi);
  // Scrolls the page to `position` device pixels from its top.
  void ScrollTo(int position);
  void OnScrollBar(WORD request);
  // False when the page fits and the wheel is left to the system.
  bool OnWheel(int delta);
  // Scrolls the page so that `control`, which took the focus, is in view.
  void ScrollIntoView(HWND control);

 private:
  int LineHeight() const;

  HWND window_;
  HWND page_ = nullptr;
  std::function<void()> arrange_;
  int extra_ = 0;     // device pixels of page below the window's client area
  int scrolled_ = 0;  // device pixels scrolled down, 0 to extra_
  UINT dpi_ = 0;      // the scale extra_ and scrolled_ were measured at
};

}  // namespace platform::win32
