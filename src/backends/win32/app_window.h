#pragma once

#include <windows.h>

#include <functional>
#include <memory>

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

  // Per session: each signed-in user has a page of their own.
  static constexpr wchar_t kInstanceClaim[] = L"Local\\Orvane.Touchpad.Window";
  // One window per user session: true when another start already has one,
  // which then comes to the front (waiting a moment for a window that is
  // still being made). The first start holds the claim until it ends; a
  // start while the one before is ending waits for it and is the page.
  static bool ShowRunningWindow(const wchar_t* claimName = kInstanceClaim);

  HWND Handle() const { return window_; }
  // The page's root window; dialog keyboard handling goes to it.
  void SetPageRoot(HWND root, std::function<void()> arrange);
  HWND PageRoot() const { return pageRoot_; }
  // Makes the window taller by `pixels`, as far as the monitor's work area
  // allows, never shorter; the page scrolls (a vertical scroll bar, the
  // wheel) through what the work area cannot hold.
  void GrowBy(int pixels);
  // Scrolls the page to `position` device pixels from its top.
  void ScrollTo(int position);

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
  void FitPage() const;
  void OnActivate(bool active);
  void SaveFocus();
  void OnScroll(WORD request);
  void Present();
  // Scrolls the page so that `control`, which took the focus, is in view.
  void ScrollIntoView(HWND control);
  static void CALLBACK OnFocusEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child, DWORD thread,
                                    DWORD time);
  int LineHeight() const;
  // The control that had the focus when the window was left, or the page's
  // first one, gets it back; false when there is none to take it.
  bool RestoreFocus();

  std::shared_ptr<Dispatcher> dispatcher_;
  ObjectPtr content_;
  std::shared_ptr<PageCursor> cursor_ = std::make_shared<PageCursor>();
  HWND window_ = nullptr;
  HWND pageRoot_ = nullptr;
  std::function<void()> arrange_;
  bool activatedOnce_ = false;
  bool lostFocus_ = false;
  HWND savedFocus_ = nullptr;
  HWINEVENTHOOK focusHook_ = nullptr;
  bool presented_ = false;
  bool contentReady_ = false;
  bool firstShowingPending_ = false;
  int extra_ = 0;     // device pixels of page below the window's client area
  int scrolled_ = 0;  // device pixels scrolled down, 0 to extra_
};

}  // namespace platform::win32
