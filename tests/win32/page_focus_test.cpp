// Keyboard focus, pointer capture, Enter and double clicks on the real Win32
// page, delivered as the system delivers them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "backends/win32/app_window.h"
#include "backends/win32/control_elements.h"
#include "backends/win32/page_resources.h"
#include "backends/win32/status_banner_element.h"
#include "backends/win32/surface_elements.h"
#include "element_backends.h"
#include "message_pump.h"
#include "platform/ui/page_elements.h"

namespace platform::win32 {
namespace {

constexpr int32_t kStvLevelSlider = 7;
constexpr int32_t kStatusBannerId = 20;

void Pump() { PumpMessages(); }

class PageFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = parity::MakeWin32Backend();
    palm_ = backend_->Get<SliderElement>(parity::kPalmRejectionSlider);
    stv_ = backend_->Get<SliderElement>(kStvLevelSlider);
    switch_ = backend_->Get<ToggleSwitchElement>(parity::kSmartAreaToggle);
    reset_ = backend_->Get<ButtonElement>(parity::kResetDefaultsButton);
    ASSERT_TRUE(palm_ && stv_ && switch_ && reset_);
    page_ = GetParent(palm_->Handle());
    top_ = GetAncestor(page_, GA_ROOT);
    SetActiveWindow(top_);
    Pump();
  }
  void TearDown() override {
    if (other_) DestroyWindow(other_);
  }

  // Another application's window, to switch to and away from.
  HWND Other() {
    if (!other_)
      other_ = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    return other_;
  }
  bool FocusOnThePage() const {
    HWND focus = GetFocus();
    return focus && IsChild(page_, focus) && IsWindowEnabled(focus) && IsWindowVisible(focus);
  }

  std::unique_ptr<parity::BackendUnderTest> backend_;
  std::shared_ptr<SliderElement> palm_, stv_;
  std::shared_ptr<ToggleSwitchElement> switch_;
  std::shared_ptr<ButtonElement> reset_;
  HWND page_ = nullptr, top_ = nullptr, other_ = nullptr;
};

TEST_F(PageFocusTest, DisablingTheFocusedControlHandsTheFocusToTheNextControl) {
  const struct {
    ui::Control& control;
    HWND window;
    const char* what;
  } cases[] = {{*palm_, palm_->Handle(), "a slider, as a removal disables it"},
               {*switch_, switch_->Handle(), "the switch"},
               {*reset_, reset_->Handle(), "Reset, which disables itself on a click"}};
  for (const auto& c : cases) {
    SetFocus(c.window);
    ASSERT_EQ(GetFocus(), c.window) << c.what;
    c.control.SetIsEnabled(false);
    EXPECT_TRUE(FocusOnThePage()) << c.what;
    c.control.SetIsEnabled(true);
  }
  // One after the other, as the page disables them when the touchpad goes.
  SetFocus(palm_->Handle());
  palm_->SetIsEnabled(false);
  EXPECT_EQ(GetFocus(), stv_->Handle()) << "the next control in the tab order";
  stv_->SetIsEnabled(false);
  switch_->SetIsEnabled(false);
  reset_->SetIsEnabled(false);
  EXPECT_TRUE(FocusOnThePage()) << "after the sliders, the switch and Reset";
}

// Tab goes as the dialog manager takes it, in reading order: the sliders,
// the switch, the picture, Reset, then the links, and around.
TEST_F(PageFocusTest, TabFollowsTheReadingOrder) {
  std::vector<int> expected;
  for (const int32_t id : ui::kMainPageTabOrder) {
    HWND control = GetDlgItem(page_, ORVANE_CONTROL_BASE + id);
    if (control && IsWindowVisible(control) && IsWindowEnabled(control)) expected.push_back(id);
  }
  ASSERT_GE(expected.size(), 7u) << "the sliders, the switch, the picture, Reset and the links are usable";
  SetFocus(GetDlgItem(page_, ORVANE_CONTROL_BASE + expected.front()));
  std::vector<int> reached{GetDlgCtrlID(GetFocus()) - ORVANE_CONTROL_BASE};
  for (size_t step = 1; step < expected.size(); ++step) {
    SendMessageW(page_, WM_NEXTDLGCTL, 0, FALSE);  // what Tab does
    reached.push_back(GetDlgCtrlID(GetFocus()) - ORVANE_CONTROL_BASE);
  }
  EXPECT_EQ(reached, expected);
  SendMessageW(page_, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()) - ORVANE_CONTROL_BASE, expected.front()) << "around at the end";
}

// A first read slower than the window's first showing: the window shows,
// and once the settings are in, the first setting takes the focus.
TEST_F(PageFocusTest, TheFirstSettingTakesTheFocusOnceTheSettingsAreIn) {
  auto window = std::dynamic_pointer_cast<AppWindow>(ui::Window::Current());
  ASSERT_NE(window, nullptr);
  for (ui::Control* control : std::initializer_list<ui::Control*>{palm_.get(), stv_.get(), switch_.get()})
    control->SetIsEnabled(false);  // still reading
  window->Activate();
  SendMessageW(top_, WM_TIMER, AppWindow::kFirstShowingTimer, 0);  // the wait is over
  HWND link = GetDlgItem(page_, ORVANE_CONTROL_BASE + ui::MainPageElementId("SystemSettingsButton"));
  SetFocus(link);
  for (ui::Control* control : std::initializer_list<ui::Control*>{palm_.get(), stv_.get(), switch_.get()})
    control->SetIsEnabled(true);
  window->ContentReady();
  EXPECT_EQ(GetFocus(), palm_->Handle());
}

// An unplug, as the page does it: the picture dims, every control is
// disabled, the banner says why. The focus goes to no disabled control,
// the dimmed picture least of all.
TEST_F(PageFocusTest, AnUnplugLeavesTheFocusOnNoDisabledControl) {
  auto canvas = backend_->Get<CanvasElement>(parity::kSmartAreaCanvas);
  SetFocus(palm_->Handle());
  canvas->SetOpacity(0.4);
  EXPECT_FALSE(IsWindowEnabled(canvas->Handle())) << "the dimmed picture takes no input";
  for (int32_t id : {4, 7, 9, 11, 12, 15}) backend_->Get<ui::Control>(id)->SetIsEnabled(false);
  backend_->Get<StatusBannerElement>(kStatusBannerId)->Show(ui::BannerMessage::Disconnected, "");
  Pump();
  HWND focus = GetFocus();
  wchar_t name[64] = {};
  if (focus) GetClassNameW(focus, name, 64);
  EXPECT_TRUE(!focus || IsWindowEnabled(focus)) << "the focus is on a disabled " << focus << " (" << name << ")";
  EXPECT_NE(focus, canvas->Handle());
  canvas->SetOpacity(1.0);
  EXPECT_TRUE(IsWindowEnabled(canvas->Handle()));
}

TEST_F(PageFocusTest, TheFocusedControlGetsTheFocusBackWhenTheWindowIsActivatedAgain) {
  SetFocus(switch_->Handle());
  SetActiveWindow(Other());
  Pump();
  ASSERT_NE(GetFocus(), switch_->Handle()) << "another window has it";
  SetActiveWindow(top_);
  Pump();
  EXPECT_EQ(GetFocus(), switch_->Handle()) << "back after switching away and back";

  SetFocus(stv_->Handle());
  SendMessageW(top_, WM_SYSCOMMAND, SC_MINIMIZE, 0);  // as the caption's button does
  Pump();
  SendMessageW(top_, WM_SYSCOMMAND, SC_RESTORE, 0);
  SetActiveWindow(top_);
  Pump();
  EXPECT_EQ(GetFocus(), stv_->Handle()) << "back after minimising and restoring";

  // A control that was disabled meanwhile cannot take it: the first one does.
  SetFocus(reset_->Handle());
  SetActiveWindow(Other());
  EnableWindow(reset_->Handle(), FALSE);
  SetActiveWindow(top_);
  Pump();
  EXPECT_TRUE(FocusOnThePage());
}

TEST_F(PageFocusTest, LosingThePointerCaptureEndsADragOnceAtTheLastPosition) {
  auto canvas = backend_->Get<CanvasElement>(parity::kSmartAreaCanvas);
  int releases = 0;
  ui::Point releasedAt{};
  canvas->PointerReleased.Add([&](const ui::PointerRoutedEventArgs& args) {
    ++releases;
    releasedAt = args.GetCurrentPoint(*canvas);
  });
  HWND window = canvas->Handle();
  const double scale = GetDpiForWindow(window) / 96.0;
  auto at = [scale](int x, int y) { return MAKELPARAM(static_cast<int>(x * scale), static_cast<int>(y * scale)); };

  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at(100, 60));
  SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, at(120, 60));
  ASSERT_EQ(GetCapture(), window) << "a press captures the pointer";
  SetCapture(Other());  // a system prompt or Alt+Tab takes it
  EXPECT_EQ(releases, 1) << "the drag ends when the capture goes";
  EXPECT_NEAR(releasedAt.x, 120, 1);
  SendMessageW(window, WM_MOUSEMOVE, 0, at(150, 60));
  ReleaseCapture();
  EXPECT_EQ(releases, 1) << "and only once";

  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at(100, 60));
  SendMessageW(window, WM_LBUTTONUP, 0, at(110, 60));
  EXPECT_EQ(releases, 2) << "a release that lets the capture go ends the drag once";
}

TEST_F(PageFocusTest, EnterOnRetryClicksIt) {
  auto banner = backend_->Get<StatusBannerElement>(kStatusBannerId);
  int clicks = 0;
  banner->ActionClick.Add([&] { ++clicks; });
  banner->Show(ui::BannerMessage::ReadFailed, "");
  HWND retry = banner->ActionButton();
  auto pressEnter = [&] {
    MSG enter{GetFocus(), WM_KEYDOWN, VK_RETURN, 0x001C0001, 0, {0, 0}};
    if (!IsDialogMessageW(page_, &enter)) DispatchMessageW(&enter);
    Pump();
  };

  SendMessageW(page_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(retry), TRUE);  // as Tab reaches it
  ASSERT_EQ(GetFocus(), retry);
  pressEnter();
  EXPECT_EQ(clicks, 1) << "reached by Tab";
  SetFocus(retry);  // as a click leaves it
  pressEnter();
  EXPECT_EQ(clicks, 2) << "focused directly";
}

TEST_F(PageFocusTest, TwoQuickClicksOnTheSwitchToggleItTwice) {
  int toggles = 0;
  switch_->Toggled.Add([&] { ++toggles; });
  HWND window = switch_->Handle();
  const LPARAM middle = MAKELPARAM(5, 5);
  // What the system sends for a double click: the second press comes as one.
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, middle);
  SendMessageW(window, WM_LBUTTONUP, 0, middle);
  SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, middle);
  SendMessageW(window, WM_LBUTTONUP, 0, middle);
  Pump();
  EXPECT_EQ(toggles, 2);
}

TEST_F(PageFocusTest, ANewSystemFontReachesThePageTexts) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  const NONCLIENTMETRICSW original = metrics;
  auto textHeight = [&] {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(switch_->Handle(), WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfHeight;
  };
  const LONG before = textHeight();
  // For this session only; put back below.
  metrics.lfMessageFont.lfHeight = metrics.lfMessageFont.lfHeight * 2;
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  SendMessageW(top_, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);  // as the system tells top-level windows
  const LONG after = textHeight();
  SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof original, const_cast<NONCLIENTMETRICSW*>(&original), 0);
  EXPECT_NE(after, before);
}

}  // namespace
}  // namespace platform::win32
