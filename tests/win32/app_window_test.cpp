#include "backends/win32/app_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "backends/win32/message_dispatcher.h"
#include "backends/win32/single_instance.h"
#include "backends/win32/status_banner_element.h"
#include "element_backends.h"

namespace platform::win32 {
namespace {

constexpr int32_t kStatusBannerId = 20;

// The system's activation messages as they come, delivered to the window.
// A start right after the page closed met the claim of a process still
// ending, found no window and ended too: nothing opened.
TEST(AppWindow, AStartAfterTheHolderEndedIsThePage) {
  const std::wstring name = L"Local\\Orvane.Touchpad.Test." + std::to_wstring(GetCurrentProcessId());
  // Ends holding the claim, as a process ends without letting go of it.
  std::thread([&] { CreateMutexW(nullptr, TRUE, name.c_str()); }).join();
  EXPECT_FALSE(ShowRunningWindow(name.c_str()));
}

TEST(AppWindow, ReactivatedIsRaisedOnEachReturnAfterAnotherWindowHadTheFocusOnly) {
  AppWindow window(std::make_shared<MessageDispatcher>(nullptr), L"Touchpad");
  int reactivated = 0;
  window.Reactivated.Add([&] { ++reactivated; });
  auto activate = [&](WORD state) { SendMessageW(window.Handle(), WM_ACTIVATE, MAKEWPARAM(state, 0), 0); };

  struct Step {
    WORD state;
    int expected;
    const char* what;
  };
  const Step steps[] = {
      {WA_INACTIVE, 0, "losing the focus before ever having it"},
      {WA_ACTIVE, 0, "the first activation"},
      {WA_ACTIVE, 0, "active again without having lost the focus"},
      {WA_INACTIVE, 0, "another window takes the focus"},
      {WA_CLICKACTIVE, 1, "a click brings it back"},
      {WA_INACTIVE, 1, "away again"},
      {WA_ACTIVE, 2, "back by the keyboard"},
  };
  for (const auto& step : steps) {
    activate(step.state);
    EXPECT_EQ(reactivated, step.expected) << step.what;
  }
}

// Wherever the window was and however large, it ends on the work area; one
// that fits stays where it is.
TEST(AppWindow, FitsTheWorkAreaFrameIncluded) {
  AppWindow window(std::make_shared<MessageDispatcher>(nullptr), L"Touchpad");
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window.Handle(), MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT work = monitor.rcWork;
  const LONG workWidth = work.right - work.left, workHeight = work.bottom - work.top;
  const struct {
    RECT placed;
    const char* what;
  } cases[] = {
      {{work.left + 10, work.top + 10, work.left + 410, work.top + 310}, "fits: unchanged"},
      {{work.left, work.top + 40, work.left + 600, work.top + 40 + workHeight + 14}, "taller than the work area"},
      {{work.left - 30, work.top, work.left - 30 + workWidth + 60, work.top + 300}, "wider than the work area"},
      {{work.right - 200, work.bottom - 100, work.right + 400, work.bottom + 500}, "off its bottom right"},
      {{work.left - 300, work.top - 200, work.left + 100, work.top + 100}, "off its top left"},
  };
  for (const auto& c : cases) {
    const RECT& p = c.placed;
    SetWindowPos(window.Handle(), nullptr, p.left, p.top, p.right - p.left, p.bottom - p.top, SWP_NOZORDER);
    window.FitToWorkArea();
    RECT frame{};
    GetWindowRect(window.Handle(), &frame);
    EXPECT_GE(frame.left, work.left) << c.what;
    EXPECT_GE(frame.top, work.top) << c.what;
    EXPECT_LE(frame.right, work.right) << c.what;
    EXPECT_LE(frame.bottom, work.bottom) << c.what;
    EXPECT_EQ(frame.right - frame.left, std::min(p.right - p.left, workWidth)) << c.what;
    EXPECT_EQ(frame.bottom - frame.top, std::min(p.bottom - p.top, workHeight)) << c.what;
    if (&c == &cases[0]) {
      EXPECT_EQ(frame.left, p.left) << c.what;
    }
  }
  ShowWindow(window.Handle(), SW_MAXIMIZE);
  window.FitToWorkArea();
  EXPECT_TRUE(IsZoomed(window.Handle())) << "a maximised window is the system's to place";
}

// The caption and the taskbar take the small icon, Alt+Tab the large one,
// each at the size the window's scale asks for.
TEST(AppWindow, CarriesTheProgramsIconInTheSmallAndTheLargeSize) {
  AppWindow window(std::make_shared<MessageDispatcher>(nullptr), L"Touchpad");
  const UINT dpi = GetDpiForWindow(window.Handle());
  const struct {
    WPARAM which;
    int metric;
  } cases[] = {{ICON_SMALL, SM_CXSMICON}, {ICON_BIG, SM_CXICON}};
  for (const auto& c : cases) {
    auto icon = reinterpret_cast<HICON>(SendMessageW(window.Handle(), WM_GETICON, c.which, 0));
    ICONINFO info{};
    ASSERT_TRUE(icon && GetIconInfo(icon, &info)) << c.which;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    EXPECT_EQ(bitmap.bmWidth, GetSystemMetricsForDpi(c.metric, dpi)) << c.which;
  }
}

// The page's overflow is in pixels of one scale: after a change of scale it
// is what the page lacks at the new one, not what it once lacked.
TEST(AppWindow, AfterAChangeOfScaleThePageScrollsOnlyThroughWhatItLacksNow) {
  auto backend = parity::MakeWin32Backend();
  auto banner = backend->Get<StatusBannerElement>(kStatusBannerId);
  HWND window = GetAncestor(banner->Handle(), GA_ROOT);
  auto overflow = [window] {
    SCROLLINFO scroll{sizeof scroll, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(window, SB_VERT, &scroll) || scroll.nPage == 0) return 0;
    return scroll.nMax + 1 - static_cast<int>(scroll.nPage);
  };
  std::string reason;
  for (int i = 0; i < 120; ++i) reason += "The device does not recognize the command. ";
  banner->Show(ui::BannerMessage::WriteFailed, reason);
  ASSERT_GT(overflow(), 0) << "a banner longer than the screen makes the page scroll";
  banner->Hide();
  EXPECT_GT(overflow(), 0) << "the scroll range stays while the scale does";

  RECT frame{};
  GetWindowRect(window, &frame);
  const UINT dpi = GetDpiForWindow(window);
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
  EXPECT_EQ(overflow(), 0) << "measured anew, the page without its banner fits";
}

// What the user did just before the session ended still waits in the queue
// when the end comes (sent messages come before posted ones): it is taken
// before the window closes.
TEST(AppWindow, TheSessionsEndTakesWhatIsQueuedThenClosesTheWindowAndEndsTheLoop) {
  static int taken = 0;
  taken = 0;
  const WNDCLASSEXW counterClass{sizeof(WNDCLASSEXW),
                                 0,
                                 [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                                   if (message == WM_APP) ++taken;
                                   return DefWindowProcW(window, message, wParam, lParam);
                                 },
                                 0,
                                 0,
                                 GetModuleHandleW(nullptr),
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 L"OrvaneSessionEndCounter",
                                 nullptr};
  RegisterClassExW(&counterClass);
  HWND counter = CreateWindowExW(0, counterClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(counter);
  AppWindow window(std::make_shared<MessageDispatcher>(nullptr), L"Touchpad");

  EXPECT_EQ(SendMessageW(window.Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP), TRUE);
  EXPECT_TRUE(IsWindow(window.Handle())) << "asking closes nothing";
  SendMessageW(window.Handle(), WM_ENDSESSION, FALSE, 0);
  EXPECT_TRUE(IsWindow(window.Handle())) << "a session end called off closes nothing";

  PostMessageW(counter, WM_APP, 0, 0);
  PostMessageW(counter, WM_APP, 0, 0);
  SendMessageW(window.Handle(), WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
  EXPECT_EQ(taken, 2) << "the queued work is done first";
  EXPECT_FALSE(IsWindow(window.Handle()));
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the message loop ends";
  DestroyWindow(counter);
}

}  // namespace
}  // namespace platform::win32
