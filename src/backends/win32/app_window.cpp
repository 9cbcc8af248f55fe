#include "backends/win32/app_window.h"

#include <algorithm>
#include <map>
#include <utility>

#include "backends/win32/pointer_cursor.h"
#include "backends/win32/win32_failure.h"
#include "platform/failure.h"

namespace platform::win32 {

namespace {
// The windows that watch focus changes, by their hook: the callback gets
// only the hook.
std::map<HWINEVENTHOOK, AppWindow*>& FocusWatchers() {
  static std::map<HWINEVENTHOOK, AppWindow*> watchers;
  return watchers;
}
// The page's size in device-independent pixels.
constexpr int kPageWidth = 620, kPageHeight = 640;
}  // namespace

AppWindow::AppWindow(std::shared_ptr<Dispatcher> dispatcher, const std::wstring& title, bool rightToLeft)
    : dispatcher_(std::move(dispatcher)) {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  if (!registered) ThrowFailure(FailureFromWin32Error(GetLastError()), "cannot register the window class");
  const DWORD mirrored = rightToLeft ? WS_EX_LAYOUTRTL : 0;
  window_ = CreateWindowExW(mirrored, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                            CW_USEDEFAULT, kPageWidth, kPageHeight, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!window_) ThrowFailure(FailureFromWin32Error(GetLastError()), "cannot create the window");
  scroll_ = PageScroll(window_);
  // The size above is in device-independent pixels: scale it to the monitor.
  const UINT dpi = GetDpiForWindow(window_);
  RECT frame{0, 0, MulDiv(kPageWidth, dpi, 96), MulDiv(kPageHeight, dpi, 96)};
  AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, mirrored, dpi);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // What the work area cannot hold, the page scrolls to.
  FitToWorkArea();
  SetIcons(dpi);
}

AppWindow::~AppWindow() {
  if (focusHook_) UnhookWinEvent(focusHook_);
  FocusWatchers().erase(focusHook_);
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
  for (HICON icon : {smallIcon_, largeIcon_})
    if (icon) DestroyIcon(icon);
}

void AppWindow::FitToWorkArea() {
  monitor_ = MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST);
  // The system places a maximised window, its frame past the work area's
  // edges, and a minimised one.
  if (IsZoomed(window_) || IsIconic(window_)) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(monitor_, &monitor)) return;
  const RECT& work = monitor.rcWork;
  RECT frame{};
  GetWindowRect(window_, &frame);
  const LONG width = std::min(frame.right - frame.left, work.right - work.left);
  const LONG height = std::min(frame.bottom - frame.top, work.bottom - work.top);
  const LONG left = std::clamp(frame.left, work.left, work.right - width);
  const LONG top = std::clamp(frame.top, work.top, work.bottom - height);
  if (width == frame.right - frame.left && height == frame.bottom - frame.top && left == frame.left && top == frame.top)
    return;
  SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void AppWindow::SetIcons(UINT dpi) {
  auto load = [dpi](int widthMetric, int heightMetric) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                         GetSystemMetricsForDpi(widthMetric, dpi),
                                         GetSystemMetricsForDpi(heightMetric, dpi), LR_DEFAULTCOLOR));
  };
  HICON small = load(SM_CXSMICON, SM_CYSMICON), large = load(SM_CXICON, SM_CYICON);
  // A build without the icon resource (the tests) keeps the class's.
  if (small) SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  if (large) SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
  for (HICON old : {std::exchange(smallIcon_, small), std::exchange(largeIcon_, large)})
    if (old) DestroyIcon(old);
}

void AppWindow::OnScaleChanged(UINT dpi, const RECT& suggested) {
  // The page's overflow was measured at the old scale: it is measured anew
  // as the page is placed at the new one.
  scroll_.ForgetOverflow(dpi);
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Not under a dragging pointer: the end of the drag fits it.
  if (!moving_) FitToWorkArea();
  scroll_.Fit();
  SetIcons(dpi);
}

void AppWindow::EndSession() {
  // Bounded: a page that keeps posting work must not keep the session open.
  constexpr int kMostTaken = 1000;
  MSG message;
  for (int taken = 0;
       taken < kMostTaken && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT | PM_QS_POSTMESSAGE);
       ++taken) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (PageRoot() && IsDialogMessageW(PageRoot(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DestroyWindow(window_);
}

void AppWindow::SetPageRoot(HWND root, std::function<void()> arrange) {
  scroll_.SetPage(root, std::move(arrange));
  // Tab, an access key or a control disabled under the focus may take it to
  // a control scrolled out of view; the system tells of every focus change.
  if (!focusHook_) {
    focusHook_ = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, OnFocusEvent, GetCurrentProcessId(),
                                 GetCurrentThreadId(), WINEVENT_OUTOFCONTEXT);
    if (focusHook_) FocusWatchers()[focusHook_] = this;
  }
}

void CALLBACK AppWindow::OnFocusEvent(HWINEVENTHOOK hook, DWORD, HWND window, LONG, LONG, DWORD, DWORD) {
  const auto found = FocusWatchers().find(hook);
  if (found == FocusWatchers().end() || !window) return;
  AppWindow& self = *found->second;
  if (self.PageRoot() && IsChild(self.PageRoot(), window)) self.scroll_.ScrollIntoView(window);
}

void AppWindow::GrowBy(int pixels) {
  RECT frame{};
  GetWindowRect(window_, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
  const int height = frame.bottom - frame.top;
  const int wanted = std::min(height + pixels, static_cast<int>(monitor.rcWork.bottom - frame.top));
  if (wanted > height)
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, wanted, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // What the work area cannot hold, the page scrolls to.
  scroll_.AddOverflow(pixels - std::max(0, wanted - height));
}

void AppWindow::Activate() {
  if (presented_ || contentReady_) return Present();
  firstShowingPending_ = true;
  SetTimer(window_, kFirstShowingTimer, static_cast<UINT>(ui::kFirstShowingWait.count()), nullptr);
}

void AppWindow::ContentReady() {
  contentReady_ = true;
  if (firstShowingPending_) Present();
  if (!presented_ || !PageRoot()) return;
  // Usable now: the first control (the first setting, or the banner's
  // action) takes the focus, wherever the wait had left it.
  if (HWND first = GetNextDlgTabItem(PageRoot(), nullptr, FALSE)) {
    SendMessageW(PageRoot(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
  }
}

void AppWindow::Present() {
  if (std::exchange(firstShowingPending_, false)) KillTimer(window_, kFirstShowingTimer);
  presented_ = true;
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  if (PageRoot()) SetFocus(PageRoot());
}

// Only a return counts: the first activation comes with the window itself.
void AppWindow::OnActivate(bool active) {
  if (!active) {
    lostFocus_ = activatedOnce_;
    SaveFocus();
    return;
  }
  activatedOnce_ = true;
  if (!std::exchange(lostFocus_, false)) return;
  Reactivated.Raise();
}

// Called while the focus is still here, before it leaves.
void AppWindow::SaveFocus() {
  HWND focus = GetFocus();
  if (focus && IsChild(window_, focus)) savedFocus_ = focus;
}

bool AppWindow::RestoreFocus() {
  HWND target = savedFocus_;
  const bool usable =
      target && IsWindow(target) && IsChild(window_, target) && IsWindowVisible(target) && IsWindowEnabled(target);
  if (!usable) target = PageRoot() ? GetNextDlgTabItem(PageRoot(), nullptr, FALSE) : nullptr;
  if (!target) return false;
  SetFocus(target);
  return true;
}

void PageCursor::SetPointerCursor(std::shared_ptr<ui::CoreCursor> cursor) {
  const bool changed = !cursor_ || !cursor || cursor_->Type() != cursor->Type();
  cursor_ = std::move(cursor);
  if (!changed || !cursor_) return;
  ++changes_;
  SetCursor(LoadCursorW(nullptr, SystemCursorName(cursor_->Type())));
}

LRESULT CALLBACK AppWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<AppWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_SIZE:
      if (self) self->scroll_.Fit();
      return 0;
    case WM_ACTIVATE:
      if (!self) break;
      self->OnActivate(LOWORD(wParam) != WA_INACTIVE);
      // The system would give the focus to the frame (or, while minimised,
      // to nothing), from which no key reaches the page.
      if (LOWORD(wParam) != WA_INACTIVE && self->RestoreFocus()) return 0;
      break;
    case WM_SETFOCUS:
      if (self && self->RestoreFocus()) return 0;
      break;
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
      // Only top-level windows hear of a new font, theme or High Contrast.
      if (self && self->PageRoot()) SendMessageW(self->PageRoot(), message, wParam, lParam);
      break;
    case WM_VSCROLL:
      if (self) self->scroll_.OnScrollBar(LOWORD(wParam));
      return 0;
    case WM_TIMER:
      if (self && wParam == kFirstShowingTimer) {
        self->Present();
        return 0;
      }
      break;
    case WM_MOUSEWHEEL:
      if (self && self->scroll_.OnWheel(GET_WHEEL_DELTA_WPARAM(wParam))) return 0;
      break;
    case WM_SYSCOMMAND:
      // Minimising takes the focus away before the window is deactivated.
      if (self && (wParam & 0xFFF0) == SC_MINIMIZE) self->SaveFocus();
      break;

    case WM_DPICHANGED:
      // Moving to a monitor of another scale: take the size the system
      // suggests, then the page is placed and painted anew at that scale.
      if (self) self->OnScaleChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_ENTERSIZEMOVE:
      if (self) self->moving_ = true;
      break;
    case WM_EXITSIZEMOVE:
    case WM_DISPLAYCHANGE:
      if (self && message == WM_EXITSIZEMOVE) self->moving_ = false;
      // Dragged onto another monitor of the same scale, or the screen
      // changed: the window is fitted to where it is now.
      if (self &&
          (message == WM_DISPLAYCHANGE || MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST) != self->monitor_))
        self->FitToWorkArea();
      break;
    case WM_QUERYENDSESSION:
      // Nothing to ask: each edit is written as it is made.
      return TRUE;
    case WM_ENDSESSION:
      if (self && wParam) self->EndSession();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace platform::win32
