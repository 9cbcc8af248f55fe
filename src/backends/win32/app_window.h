#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "backends/win32/page_scroll.h"
#include "platform/ui/window.h"

namespace platform::win32 {

// The pointer cursor over the page.
class PageCursor : public ui::CoreWindow {
 public:
  std::shared_ptr<ui::CoreCursor> PointerCursor() const override { return cursor_; }
  // Changes the shown cursor only when its type changes.
  void SetPointerCursor(std::shared_ptr<ui::CoreCursor> cursor) override;
  // How often the shown cursor changed.
  int Changes() const { return changes_; }

 private:
  // The window class's own cursor until the page asks for another.
  std::shared_ptr<ui::CoreCursor> cursor_ = std::make_shared<ui::CoreCursor>(ui::CoreCursorType::Arrow, 0);
  int changes_ = 0;
};

// The application's top-level window. The page's markup makes its root a
// child of this window, which keeps it filling the client area.
class AppWindow : public ui::Window {
 public:
  // `rightToLeft`: the page's table reads right to left. The frame is then
  // mirrored, caption buttons at the left, and the page inherits the mirroring.
  AppWindow(std::shared_ptr<Dispatcher> dispatcher, const std::wstring& title, bool rightToLeft = false);
  ~AppWindow() override;
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  // The window class a second start looks for.
  static constexpr wchar_t kClassName[] = L"OrvaneTouchpadWindow";

  HWND Handle() const { return window_; }
  // The page's root window; dialog keyboard handling goes to it.
  void SetPageRoot(HWND root, std::function<void()> arrange);
  HWND PageRoot() const { return scroll_.Page(); }
  // Makes the window taller by `pixels`, as far as the monitor's work area
  // allows, never shorter; the page scrolls (a vertical scroll bar, the
  // wheel) through what the work area cannot hold.
  void GrowBy(int pixels);
  // Scrolls the page to `position` device pixels from its top.
  void ScrollTo(int position) { scroll_.ScrollTo(position); }
  // Keeps the whole window, frame included, on its monitor's work area:
  // never larger than it, moved onto it where it sticks out.
  void FitToWorkArea();

  ObjectPtr Content() const override { return content_; }
  void SetContent(ObjectPtr content) override { content_ = std::move(content); }
  // The timer that ends the first showing's wait for the content.
  static constexpr UINT_PTR kFirstShowingTimer = 1;

  void Activate() override;
  void ContentReady() override;
  std::shared_ptr<ui::CoreWindow> GetCoreWindow() const override { return cursor_; }
  std::shared_ptr<Dispatcher> GetDispatcher() const override { return dispatcher_; }
  bool IsShown() const override { return IsWindowVisible(window_) && !IsIconic(window_); }

 private:
  static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
  void OnActivate(bool active);
  // The session ends, or an installer's Restart Manager asks the program to
  // close: what is still queued is taken (the last key, a reader's value),
  // then the window closes as on WM_CLOSE.
  void EndSession();
  void OnScaleChanged(UINT dpi, const RECT& suggested);
  // The small (caption, taskbar) and large (Alt+Tab) icons at `dpi`.
  void SetIcons(UINT dpi);
  void SaveFocus();
  void Present();
  static void CALLBACK OnFocusEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child, DWORD thread,
                                    DWORD time);
  // The control that had the focus when the window was left, or the page's
  // first one, gets it back; false when there is none to take it.
  bool RestoreFocus();

  std::shared_ptr<Dispatcher> dispatcher_;
  ObjectPtr content_;
  std::shared_ptr<PageCursor> cursor_ = std::make_shared<PageCursor>();
  HWND window_ = nullptr;
  HMONITOR monitor_ = nullptr;  // where the window was last fitted
  bool moving_ = false;         // the user drags the frame
  HICON smallIcon_ = nullptr, largeIcon_ = nullptr;
  PageScroll scroll_{nullptr};
  bool activatedOnce_ = false;
  bool lostFocus_ = false;
  HWND savedFocus_ = nullptr;
  HWINEVENTHOOK focusHook_ = nullptr;
  bool presented_ = false;
  bool contentReady_ = false;
  bool firstShowingPending_ = false;
};

}  // namespace platform::win32
