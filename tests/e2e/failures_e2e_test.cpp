/*
 * Drives the real window against the touchpad emulator through write failures, hangs, delays,
 * unplugging, a firmware lock and a switched-off touchpad, and checks what the user sees and what
 * stays stored. Each test sets up the emulator, then works inside a callback that gets the page:
 * it sends a control command, acts with the pointer, and pumps the GTK loop until the banner or
 * the sliders reach the expected state. The fixture's session holds both window and emulator, so
 * faults that must meet the first read are set before the window starts. The final comparisons
 * read the emulator rather than the page, since a slider could look right over a wrong stored
 * value.
 */
#include <gtest/gtest.h>
#include <gtkmm/range.h>
#include <gtkmm/revealer.h>

#include <optional>

#include "app_session.h"
#include "backends/gtk/status_banner_element.h"
#include "device/touchpad_settings.h"
#include "gtk_session.h"

namespace {
using OrvaneTouchpad::MainPage;
using OrvaneTouchpad::TouchpadSettings;
using platform::ui::BannerMessage;
using touchpad_emulator::WritableSettings;

// Stored settings: TPOnOff, Palm_Level, STV_Level, SmartArea_Enable, Up, Down, Left, Right.
constexpr WritableSettings kStored = {1, 2, 4, 1, 1500, 1500, 1500, 1500};

// The cast is to a reference, so a banner of another type throws std::bad_cast instead of giving
// null.
platform::gtk::StatusBannerElement& BannerOf(MainPage& page) {
  return dynamic_cast<platform::gtk::StatusBannerElement&>(*page.StatusBanner);
}

// Clicks the banner's button once the banner has slid fully in: while it
// slides, the button moves under the pointer.
void ClickBannerAction(MainPage& page) {
  auto& revealer = dynamic_cast<Gtk::Revealer&>(e2e::WidgetOf(*page.StatusBanner));
  auto& action = BannerOf(page).ActionButton();
  // A failed assertion here leaves only this helper: the test goes on without the click, and its
  // next banner check fails too.
  ASSERT_TRUE(gtk_test::PumpUntil(
      [&] { return revealer.get_child_revealed() && action.get_mapped() && action.get_width() > 0; }));
  gtk_test::PointerClick(gtk_test::ToScreen(action, action.get_width() / 2.0, action.get_height() / 2.0));
}

// Passing std::nullopt waits for the banner to show no message at all.
bool BannerSays(MainPage& page, std::optional<BannerMessage> message) {
  return gtk_test::PumpUntil([&] { return BannerOf(page).Shown() == message; });
}

// Takes the middle of the knob along x and the middle of the trough along y, in the widget's own
// coordinates, then converts to the screen. It holds only for the knob's present place, so ask
// again after the slider moves.
gtk_test::ScreenPoint SliderKnob(const platform::ui::Slider& slider) {
  auto& range = dynamic_cast<Gtk::Range&>(e2e::WidgetOf(slider));
  int start = 0, end = 0;
  range.get_slider_range(start, end);
  const auto trough = range.get_range_rect();
  return gtk_test::ToScreen(range, (start + end) / 2.0, trough.get_y() + trough.get_height() / 2.0);
}

void DragRight(const platform::ui::Slider& slider, int pixels) {
  const auto knob = SliderKnob(slider);
  gtk_test::PointerDrag(knob, {knob.x + pixels, knob.y});
}

// Sliders count from 1 and stored levels from 0: kStored's 2 and 4 must show as 3 and 5. Only the
// two levels are compared, not the SmartArea or its margins.
bool ShowsStored(MainPage& page, const WritableSettings& stored) {
  return gtk_test::PumpUntil([&] {
    return TouchpadSettings.PageReady && page.PalmRejectionSlider->Value() == stored[1] + 1 &&
           page.StvLevelSlider->Value() == stored[2] + 1;
  });
}

class FailuresEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { gtk_test::StartGtk(); }
  e2e::AppSession session;
};

TEST_F(FailuresEndToEnd, AFailedWriteIsShownAndTheSliderReturnsToTheStoredValue) {
  session.StartEmulator(kStored);
  session.Run([&](MainPage& page) {
    // Searching backwards from position 0 can match only at the start, so an "ok" later in a reply
    // does not count. The assertion returns from the callback alone, which skips the remaining
    // checks in it.
    ASSERT_EQ(session.Emulator().Control("fail set EIO").rfind("ok", 0), 0u);
    // The palm slider stands at 3 of 5, so there is room to the right for the drag to cause a
    // write.
    DragRight(*page.PalmRejectionSlider, 80);
    EXPECT_TRUE(BannerSays(page, BannerMessage::WriteFailed));
    EXPECT_TRUE(ShowsStored(page, kStored));
    // The screenshot waits for a paint, so that it shows the banner and the restored slider.
    ASSERT_TRUE(gtk_test::WaitForPaint(e2e::WidgetOf(*page.LayoutRoot)));
    gtk_test::SaveScreenshot("e2e-banner-write-failed");
    EXPECT_EQ(*e2e::StoredSettings(session.Emulator()), kStored);
  });
}

TEST_F(FailuresEndToEnd, AnUnpluggedTouchpadGreysThePageAndItsReturnBringsBackTheStoredValues) {
  session.StartEmulator(kStored);
  session.Run([&](MainPage& page) {
    ASSERT_EQ(session.Emulator().Control("unplug").rfind("ok", 0), 0u);
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return !page.PalmRejectionSlider->IsEnabled(); }, std::chrono::seconds(1)));
    EXPECT_FALSE(TouchpadSettings.PageReady);
    EXPECT_EQ(page.HeaderText->Opacity(), 0.4);
    EXPECT_TRUE(BannerSays(page, BannerMessage::Disconnected));
    DragRight(*page.StvLevelSlider, 60);  // a greyed slider takes nothing

    // No Retry and no window switch follows: the page has to find the returned touchpad by itself.
    ASSERT_EQ(session.Emulator().Control("replug").rfind("ok", 0), 0u);
    EXPECT_TRUE(ShowsStored(page, kStored));
    EXPECT_TRUE(BannerSays(page, std::nullopt));
    EXPECT_TRUE(page.PalmRejectionSlider->IsEnabled());
    EXPECT_EQ(*e2e::StoredSettings(session.Emulator()), kStored);
  });
}

TEST_F(FailuresEndToEnd, ABiosLockAndUnlockWhileOpenAreShown) {
  session.StartEmulator(kStored);
  session.Run([&](MainPage& page) {
    ASSERT_EQ(session.Emulator().Control("bios lock").rfind("ok", 0), 0u);
    DragRight(*page.PalmRejectionSlider, 80);  // refused: the page learns of the lock
    EXPECT_TRUE(BannerSays(page, BannerMessage::BiosLocked));
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return !page.PalmRejectionSlider->IsEnabled(); }));
    // The refused drag had moved the slider, so its return to 3 is waited for separately from the
    // greying.
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return page.PalmRejectionSlider->Value() == kStored[1] + 1; }));
    EXPECT_FALSE(TouchpadSettings.PageReady);

    ASSERT_EQ(session.Emulator().Control("bios unlock").rfind("ok", 0), 0u);
    e2e::SwitchAwayAndBack(page);
    EXPECT_TRUE(BannerSays(page, std::nullopt));
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return page.PalmRejectionSlider->IsEnabled(); }));
    EXPECT_TRUE(TouchpadSettings.PageReady);
    EXPECT_EQ(page.HeaderText->Opacity(), 1.0);
  });
}

TEST_F(FailuresEndToEnd, AHungReadIsShownAndRetryAfterItClearsShowsTheSettings) {
  session.StartEmulator(kStored);
  // Set before the window starts, so that the very first read is the one left hanging.
  ASSERT_EQ(session.Emulator().Control("hang get").rfind("ok", 0), 0u);
  session.RunFromStart([&](MainPage& page) {
    EXPECT_TRUE(BannerSays(page, BannerMessage::NotAnswering));
    EXPECT_FALSE(TouchpadSettings.PageReady);
    // The hang has to be cleared before the click, or the read that Retry starts would hang as
    // well.
    ASSERT_EQ(session.Emulator().Control("clear").rfind("ok", 0), 0u);
    ClickBannerAction(page);
    EXPECT_TRUE(ShowsStored(page, kStored));
    EXPECT_TRUE(BannerSays(page, std::nullopt));
  });
}

// Unlike the lock test above, nothing is dragged and the window is never left, so the page must
// notice both changes unprompted.
TEST_F(FailuresEndToEnd, ABiosUnlockElsewhereIsFollowedWhileTheWindowStaysActive) {
  session.StartEmulator(kStored);
  session.Run([&](MainPage& page) {
    ASSERT_EQ(session.Emulator().Control("bios lock").rfind("ok", 0), 0u);
    EXPECT_TRUE(BannerSays(page, BannerMessage::BiosLocked));
    EXPECT_FALSE(page.PalmRejectionSlider->IsEnabled());
    ASSERT_EQ(session.Emulator().Control("bios unlock").rfind("ok", 0), 0u);
    EXPECT_TRUE(BannerSays(page, std::nullopt));
    EXPECT_TRUE(page.PalmRejectionSlider->IsEnabled());
    EXPECT_EQ(page.HeaderText->Opacity(), 1.0);
    EXPECT_EQ(*e2e::StoredSettings(session.Emulator()), kStored);
  });
}

TEST_F(FailuresEndToEnd, WhileTheFirstAnswerIsDelayedTheSlidersWaitAndAClickChangesNothing) {
  session.StartEmulator(kStored);
  ASSERT_EQ(session.Emulator().Control("delay get 3000").rfind("ok", 0), 0u);
  session.RunFromStart([&](MainPage& page) {
    EXPECT_TRUE(BannerSays(page, BannerMessage::ReadingSettings));
    EXPECT_FALSE(page.PalmRejectionSlider->IsEnabled());
    EXPECT_FALSE(page.StvLevelSlider->IsEnabled());
    EXPECT_FALSE(page.SmartAreaToggle->IsEnabled());
    auto& slider = e2e::WidgetOf(*page.PalmRejectionSlider);
    // Aims 4 pixels inside the right end, far from level 3, so a click that was taken would not
    // pass for the stored value.
    gtk_test::PointerClick(gtk_test::ToScreen(slider, slider.get_width() - 4.0, slider.get_height() / 2.0));
    DragRight(*page.StvLevelSlider, 60);
    EXPECT_TRUE(ShowsStored(page, kStored));
    EXPECT_TRUE(page.PalmRejectionSlider->IsEnabled());
    // Rules out only the reading message; which other banner might show is left open.
    EXPECT_NE(BannerOf(page).Shown(), BannerMessage::ReadingSettings);
    // Once usable, the first setting has the focus, wherever it was.
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return slider.has_focus(); }));
    EXPECT_EQ(*e2e::StoredSettings(session.Emulator()), kStored);
  });
}

TEST_F(FailuresEndToEnd, TurnOnWritesOnAndKeepsEveryOtherValue) {
  WritableSettings off = kStored;
  // Only the first value differs from kStored, so the closing comparison with kStored proves both
  // that Turn on wrote 1 and that the other seven values were kept.
  off[0] = 0;
  session.StartEmulator(off);
  session.Run([&](MainPage& page) {
    EXPECT_TRUE(BannerSays(page, BannerMessage::TouchpadOff));
    EXPECT_FALSE(page.PalmRejectionSlider->IsEnabled());
    ClickBannerAction(page);
    EXPECT_TRUE(BannerSays(page, std::nullopt));
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return page.PalmRejectionSlider->IsEnabled(); }));
    EXPECT_EQ(*e2e::StoredSettings(session.Emulator()), kStored);
  });
}

TEST_F(FailuresEndToEnd, AfterAHangClearAndRetryTheBannerGoesWithinTheReadPeriod) {
  session.StartEmulator(kStored);
  session.Run([&](MainPage& page) {
    ASSERT_EQ(session.Emulator().Control("hang any").rfind("ok", 0), 0u);
    DragRight(*page.PalmRejectionSlider, 80);
    EXPECT_TRUE(BannerSays(page, BannerMessage::NotAnswering));
    ASSERT_EQ(session.Emulator().Control("clear").rfind("ok", 0), 0u);
    ClickBannerAction(page);
    // The limit is one read period instead of the helper's default wait, because how soon the
    // banner goes is what is tested.
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return BannerOf(page).Shown() == std::nullopt; }, MainPage::kReadEvery));
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return page.PalmRejectionSlider->IsEnabled(); }));
    // The hung write fails for good much later; it says nothing then.
  });
}

TEST_F(FailuresEndToEnd, ATouchpadThatComesAfterTheWindowIsFound) {
  session.RunFromStart([&](MainPage& page) {
    EXPECT_TRUE(BannerSays(page, BannerMessage::LookingForTouchpad));
    EXPECT_FALSE(page.PalmRejectionSlider->IsEnabled());
    // Started only once the window is seen looking for a touchpad, so the page cannot have found
    // it at start-up.
    session.StartEmulator(kStored);
    EXPECT_TRUE(ShowsStored(page, kStored));
    EXPECT_TRUE(BannerSays(page, std::nullopt));
  });
}

}  // namespace
