// A right-to-left page on Windows: the frame mirrored as the system mirrors
// it, the page's controls where a right-to-left reader looks for them, and
// the pad's picture as the pad lies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "backends/win32/app_window.h"
#include "backends/win32/message_dispatcher.h"
#include "backends/win32/mirroring.h"
#include "backends/win32/page_resources.h"
#include "backends/win32/status_banner_element.h"
#include "backends/win32/surface_elements.h"
#include "backends/win32/window_element.h"
#include "element_backends.h"
#include "message_pump.h"

namespace platform::win32 {
namespace {

RECT ScreenBox(HWND window) {
  RECT box{};
  GetWindowRect(window, &box);
  return box;
}

bool IsFrameBorder(LRESULT hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBORDER:
      return true;
    default:
      return false;
  }
}

// What the caption holds first, coming in from the frame's edge at `x`.
LRESULT FirstOnCaption(HWND frame, int x, int step) {
  POINT clientTop{0, 0};
  ClientToScreen(frame, &clientTop);
  const int y = clientTop.y - GetSystemMetrics(SM_CYCAPTION) / 2;
  LRESULT hit = HTNOWHERE;
  for (int moved = 0; moved < 40 && (hit == HTNOWHERE || IsFrameBorder(hit)); ++moved, x += step)
    hit = SendMessageW(frame, WM_NCHITTEST, 0, MAKELPARAM(x, y));
  return hit;
}

TEST(MirroredFrame, TheCaptionButtonsSitWhereTheTitleEnds) {
  struct Case {
    bool rightToLeft;
    LRESULT atLeft, atRight;
  };
  constexpr Case kCases[] = {{false, HTSYSMENU, HTCLOSE}, {true, HTCLOSE, HTSYSMENU}};
  for (const auto& c : kCases) {
    AppWindow window(std::make_shared<MessageDispatcher>(nullptr), L"Touchpad", c.rightToLeft);
    const RECT frame = ScreenBox(window.Handle());
    EXPECT_EQ(IsMirrored(window.Handle()), c.rightToLeft);
    EXPECT_EQ(FirstOnCaption(window.Handle(), frame.left, 1), c.atLeft) << "right to left: " << c.rightToLeft;
    EXPECT_EQ(FirstOnCaption(window.Handle(), frame.right - 1, -1), c.atRight) << "right to left: " << c.rightToLeft;
  }
}

// The page as a right-to-left page places the first slider and the pad's
// picture: against the right edge, in the screen's terms.
class MirroredPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = parity::MakeWin32Backend(true);
    slider_ = backend_->Get<WindowElement<ui::Slider>>(parity::kPalmRejectionSlider);
    canvas_ = backend_->Get<CanvasElement>(parity::kSmartAreaCanvas);
    ASSERT_TRUE(slider_ && canvas_);
    page_ = GetParent(slider_->Handle());
    for (auto [element, margin] : {std::pair<ui::UIElement*, ui::Thickness>{slider_.get(), {0, 124, 10, 0}},
                                   {canvas_.get(), {0, 350, 150, 0}}}) {
      element->SetFlowDirection(ui::FlowDirection::RightToLeft);
      element->SetHorizontalAlignment(ui::HorizontalAlignment::Right);
      element->SetMargin(margin);
    }
    scale_ = GetDpiForWindow(page_) / 96.0;
    PumpMessages();
  }
  int Pixels(double dip) const { return static_cast<int>(std::lround(dip * scale_)); }
  HWND Companion(int index) const { return GetDlgItem(page_, ORVANE_COMPANION_BASE + index); }

  std::unique_ptr<parity::BackendUnderTest> backend_;
  std::shared_ptr<WindowElement<ui::Slider>> slider_;
  std::shared_ptr<CanvasElement> canvas_;
  HWND page_ = nullptr;
  double scale_ = 1;
};

TEST_F(MirroredPageTest, ControlsSitFromTheRightWithTheirStartAtTheRight) {
  const RECT page = ScreenBox(page_), slider = ScreenBox(slider_->Handle());
  EXPECT_NEAR(slider.right, page.right - Pixels(10), 1) << "10 from the right edge, as the page placed it";
  EXPECT_NEAR(ScreenBox(canvas_->Handle()).right, page.right - Pixels(150), 1);
  EXPECT_TRUE(IsMirrored(slider_->Handle())) << "its value grows to the left, with the frame's mirroring";
  // The slider's texts: its start's under its right end, its end's under its left end.
  const RECT start = ScreenBox(Companion(1)), end = ScreenBox(Companion(2));
  EXPECT_EQ(start.right, slider.right);
  EXPECT_EQ(end.left, slider.left);
  EXPECT_EQ(start.top, slider.bottom);
}

// The banner's button ends its line: at the left, past the text.
TEST_F(MirroredPageTest, TheBannersButtonSitsLeftOfItsText) {
  constexpr int32_t kStatusBannerId = 20;
  auto banner = backend_->Get<StatusBannerElement>(kStatusBannerId);
  ASSERT_NE(banner, nullptr);
  banner->SetFlowDirection(ui::FlowDirection::RightToLeft);
  banner->Show(ui::BannerMessage::ReadFailed, "");
  PumpMessages();
  const RECT strip = ScreenBox(banner->Handle()), button = ScreenBox(banner->ActionButton());
  HWND text = GetWindow(banner->Handle(), GW_CHILD);
  ASSERT_NE(text, banner->ActionButton()) << "the text comes first";
  ASSERT_TRUE(IsWindowVisible(banner->ActionButton()));
  EXPECT_LT(button.left - strip.left, strip.right - button.right);
  EXPECT_LE(button.right, ScreenBox(text).left);
}

// A point is given from the element's left edge on the screen, mirrored or
// not; on the pad's picture, moving right on the screen is moving right on
// the pad.
TEST_F(MirroredPageTest, PointerPositionsCountFromTheLeftEdgeOnTheScreen) {
  EXPECT_FALSE(IsMirrored(canvas_->Handle())) << "the pad's picture is drawn as the pad lies";
  std::optional<ui::Point> pressed, moved, onSlider;
  canvas_->PointerPressed.Add([&](const ui::PointerRoutedEventArgs& args) {
    pressed = args.GetCurrentPoint(*canvas_);
    onSlider = args.GetCurrentPoint(*slider_);
  });
  canvas_->PointerMoved.Add([&](const ui::PointerRoutedEventArgs& args) { moved = args.GetCurrentPoint(*canvas_); });
  const RECT canvas = ScreenBox(canvas_->Handle()), slider = ScreenBox(slider_->Handle());
  auto send = [&](UINT message, WPARAM keys, POINT screen) {
    ScreenToClient(canvas_->Handle(), &screen);
    SendMessageW(canvas_->Handle(), message, keys, MAKELPARAM(screen.x, screen.y));
    PumpMessages();
  };
  const POINT from{canvas.left + Pixels(40), canvas.top + Pixels(90)};
  send(WM_LBUTTONDOWN, MK_LBUTTON, from);
  send(WM_MOUSEMOVE, MK_LBUTTON, {from.x + Pixels(30), from.y});
  send(WM_LBUTTONUP, 0, {from.x + Pixels(30), from.y});
  ASSERT_TRUE(pressed && moved && onSlider);
  EXPECT_NEAR(pressed->x, 40, 1);
  EXPECT_NEAR(moved->x - pressed->x, 30, 1) << "moved right with the pointer";
  EXPECT_NEAR(onSlider->x, (from.x - slider.left) / scale_, 1) << "from the mirrored slider's left edge";
}

}  // namespace
}  // namespace platform::win32
