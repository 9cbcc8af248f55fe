// The Win32 status banner on the real page: what it shows, where the page
// goes while it shows, and its one button.
#include <gtest/gtest.h>

#include <string>

#include "backends/win32/page_resources.h"
#include "backends/win32/page_text.h"
#include "backends/win32/status_banner_element.h"
#include "backends/win32/window_element.h"
#include "element_backends.h"
#include "message_pump.h"

namespace platform::win32 {
namespace {
using ui::BannerMessage;

constexpr int32_t kStatusBannerId = 20;
constexpr int32_t kHeaderText = 3;

std::wstring TextOf(HWND window) {
  // GetWindowTextLengthW leaves out the terminating null, so one more character makes room for it.
  // GetWindowTextW returns the count it copied, again without the null, and the resize trims to
  // that; a window without text gives an empty string.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

int TopIn(HWND window, HWND parent) {
  RECT box{};
  GetWindowRect(window, &box);
  // Maps from screen coordinates (the null source window) to the parent's client area. Passing two
  // points converts the RECT as a pair of corners. A window scrolled above the parent's top edge
  // gives a negative result.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&box), 2);
  return box.top;
}

// Builds a fresh page for each test and finds the banner, the header text and the page window in
// it. The window around the page is reached as the parent of page_.
class StatusBannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = parity::MakeWin32Backend();
    banner_ = backend_->Get<StatusBannerElement>(kStatusBannerId);
    ASSERT_NE(banner_, nullptr) << "connection id 20 is the status banner";
    header_ = backend_->Get<WindowElement<ui::TextBlock>>(kHeaderText)->Handle();
    page_ = GetParent(banner_->Handle());
    // Counts what the banner reports to its listeners, not what the button window receives, so the
    // tests see whether a press is passed on and how often.
    banner_->ActionClick.Add([this] { ++clicks_; });
  }
  // IsWindowVisible also needs the parent windows to be visible, so this holds only while the page
  // and its frame are shown too.
  bool StripShown() const { return IsWindowVisible(banner_->Handle()) != FALSE; }
  bool ButtonShown() const { return IsWindowVisible(banner_->ActionButton()) != FALSE; }
  // SendMessageW returns after the button has handled the press, so clicks_ can be compared
  // straight away. The message goes to the button even when it is hidden, which lets tests press a
  // button that no user could reach.
  void PressButton() const { SendMessageW(banner_->ActionButton(), BM_CLICK, 0, 0); }

  std::unique_ptr<parity::BackendUnderTest> backend_;
  std::shared_ptr<StatusBannerElement> banner_;
  HWND header_ = nullptr, page_ = nullptr;
  int clicks_ = 0;
};

TEST_F(StatusBannerTest, ShowsItsTextAboveThePageWhichMovesDownAndBackWhenItHides) {
  EXPECT_FALSE(StripShown()) << "hidden until there is a message";
  // Taken while the strip is hidden, as the baseline for both later positions.
  const int headerTop = TopIn(header_, page_);

  banner_->Show(BannerMessage::WriteFailed, "Access is denied.");
  ASSERT_TRUE(StripShown());
  const std::wstring text = TextOf(banner_->Handle());
  EXPECT_EQ(text.find(BannerMessageText(BannerMessage::WriteFailed)), 0U) << "the strip's name is what it says";
  EXPECT_NE(text.find(L"Access is denied."), std::wstring::npos) << "the error's text follows";
  RECT strip{};
  // A client rectangle starts at 0, so its bottom is the strip's height. With the header at 40 and
  // a strip of 30, the header must move to 70 and return to 40 after Hide.
  GetClientRect(banner_->Handle(), &strip);
  EXPECT_EQ(TopIn(banner_->Handle(), page_), 0);
  EXPECT_GT(strip.bottom, 0);
  EXPECT_EQ(TopIn(header_, page_), headerTop + strip.bottom) << "the page moves down by the strip";

  banner_->Hide();
  EXPECT_FALSE(StripShown());
  EXPECT_EQ(TopIn(header_, page_), headerTop);
}

TEST_F(StatusBannerTest, AWrappedMessageGrowsTheWindowSoThePageStaysInView) {
  constexpr int32_t kLastLink = 12;
  HWND lastLink = backend_->Get<WindowElement<ui::Button>>(kLastLink)->Handle();
  HWND window = GetParent(page_);
  RECT before{};
  GetWindowRect(window, &before);
  // Measures anew at each call, because showing the banner moves the link. The page's client
  // height below is in the same coordinates, so the two can be compared directly.
  auto bottomInPage = [&] {
    RECT box{};
    GetWindowRect(lastLink, &box);
    MapWindowPoints(nullptr, page_, reinterpret_cast<POINT*>(&box), 2);
    return box.bottom;
  };
  auto pageHeight = [&] {
    RECT client{};
    GetClientRect(page_, &client);
    return client.bottom;
  };
  // Without this the later check would say nothing about the banner: the link has to fit before
  // the strip takes its space.
  ASSERT_LE(bottomInPage(), pageHeight());

  std::string reason;
  // Twelve sentences of 43 characters give 516, enough text to wrap over several lines and make
  // the strip tall.
  for (int i = 0; i < 12; ++i) reason += "The device does not recognize the command. ";
  banner_->Show(BannerMessage::WriteFailed, reason);
  EXPECT_LE(bottomInPage(), pageHeight()) << "the last link is below the window";
  RECT after{};
  GetWindowRect(window, &after);
  EXPECT_GT(after.bottom - after.top, before.bottom - before.top);

  banner_->Hide();
  RECT hidden{};
  GetWindowRect(window, &hidden);
  // The height is compared with the one after growing, not with the first one: Hide gives the page
  // its room back but does not shrink the window.
  EXPECT_EQ(hidden.bottom - hidden.top, after.bottom - after.top) << "the window keeps the size it grew to";
}

TEST_F(StatusBannerTest, APageTallerThanTheScreenScrollsToItsLastLink) {
  constexpr int32_t kLastLink = 12;
  HWND lastLink = backend_->Get<WindowElement<ui::Button>>(kLastLink)->Handle();
  HWND window = GetParent(page_);
  std::string reason;
  // Ten times the text of the test above, 5160 characters, so that growing the window can no
  // longer make room for the whole page.
  for (int i = 0; i < 120; ++i) reason += "The device does not recognize the command. ";
  banner_->Show(BannerMessage::WriteFailed, reason);

  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless the size is filled in before the call.
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  RECT frame{};
  GetWindowRect(window, &frame);
  // rcWork is the monitor's area without the taskbar, so the window must not reach under it
  // either.
  EXPECT_LE(frame.bottom, monitor.rcWork.bottom) << "the window stays on the screen";
  // Measures against the window's client area and not the page's, since scrolling moves the page
  // inside the window. The link counts as in view only when its whole height fits.
  auto linkInView = [&] {
    RECT box{}, client{};
    GetWindowRect(lastLink, &box);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&box), 2);
    GetClientRect(window, &client);
    return box.top >= 0 && box.bottom <= client.bottom;
  };
  ASSERT_FALSE(linkInView()) << "the banner pushes the last link below the window";
  // With TRUE as the last argument, the first one is the handle of the control to focus, and the
  // dialog moves the focus itself.
  SendMessageW(page_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(lastLink), TRUE);  // as Tab would
  PumpMessages();
  EXPECT_TRUE(linkInView()) << "the focused link is scrolled into view";
  // Scrolls away from the link first, so that the SB_BOTTOM step has to bring it back by itself.
  SendMessageW(window, WM_VSCROLL, SB_TOP, 0);
  ASSERT_FALSE(linkInView());
  SendMessageW(window, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_TRUE(linkInView()) << "scrolled to the end, the last link is in view";
  SendMessageW(window, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(TopIn(banner_->Handle(), window), 0) << "and back at the top, the banner is";
}

TEST_F(StatusBannerTest, AFailedReadAndAWaitOfferRetryTheSwitchedOffTouchpadTurnOnAndTheClickIsReportedOnce) {
  const std::wstring retry = PageText(ORVANE_BANNER_RETRY_STRING), turnOn = PageText(ORVANE_BANNER_TURN_ON_STRING);
  // An empty string would match a button without a caption, so both texts must exist before they
  // serve as expected values.
  ASSERT_FALSE(retry.empty());
  ASSERT_FALSE(turnOn.empty());
  const struct {
    BannerMessage message;
    const std::wstring* button;  // nullptr: none
  } cases[] = {
      {BannerMessage::LookingForTouchpad, nullptr}, {BannerMessage::NoTouchpad, nullptr},
      {BannerMessage::Disconnected, nullptr},       {BannerMessage::ReadFailed, &retry},
      {BannerMessage::WriteFailed, nullptr},        {BannerMessage::CommandFailed, nullptr},
      {BannerMessage::NotAnswering, &retry},        {BannerMessage::BiosLocked, nullptr},
      {BannerMessage::TouchpadOff, &turnOn},        {BannerMessage::NoSettingsProgram, nullptr},
      {BannerMessage::CommandSent, nullptr},        {BannerMessage::ReadingSettings, nullptr},
  };
  for (const auto& c : cases) {
    const auto id = static_cast<int>(c.message);
    EXPECT_FALSE(BannerMessageText(c.message).empty()) << "message " << id << " has a text";
    // The banner is not hidden between cases, so each Show must also undo the previous one:
    // WriteFailed directly after ReadFailed has to take the Retry button away.
    banner_->Show(c.message, "");
    EXPECT_EQ(ButtonShown(), c.button != nullptr) << "message " << id;
    if (c.button) {
      // Holds 63 characters and the null; a longer caption would be cut and fail the comparison.
      wchar_t caption[64] = {};
      GetWindowTextW(banner_->ActionButton(), caption, 64);
      EXPECT_EQ(std::wstring(caption), *c.button) << "message " << id;
    }
    // clicks_ keeps growing over the loop, so each case compares with its own start: ReadFailed
    // takes it from 0 to 1, NotAnswering to 2 and TouchpadOff to 3, while the others leave it
    // alone.
    const int before = clicks_;
    PressButton();
    EXPECT_EQ(clicks_, before + (c.button ? 1 : 0)) << "message " << id;
  }
  // Starts from a message that has a button, so that its absence afterwards is the work of Hide.
  banner_->Show(BannerMessage::ReadFailed, "");
  banner_->Hide();
  EXPECT_FALSE(ButtonShown());
  const int before = clicks_;
  PressButton();
  EXPECT_EQ(clicks_, before) << "a hidden banner takes no click";
}

}  // namespace
}  // namespace platform::win32
