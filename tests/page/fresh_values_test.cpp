// The page shows what the touchpad holds and writes nothing else: changes
// made elsewhere are read while the window is shown, an edit goes on top of
// the latest read, and nothing is shown or taken before the first answer.
#include <cerrno>

#include "page_fixture.h"
#include "platform/failure.h"
#include "testing/headless/ui/elements.h"

namespace OrvaneTouchpad {
namespace {

using platform::headless::HeadlessStatusBanner;
using platform::headless::UserClick;
using platform::headless::UserDrag;
using platform::ui::BannerMessage;
using platform::ui::Visibility;
using std::chrono::milliseconds;

constexpr int32_t kEIO = platform::failure::FromErrno(EIO);
constexpr uint8_t kRead = InMemoryTouchpad::kGetUserData;

class FreshValues : public PageFixture {
 protected:
  // The cast is by reference, so a page with another kind of banner throws std::bad_cast here
  // instead of yielding a null pointer.
  HeadlessStatusBanner& Banner() const { return dynamic_cast<HeadlessStatusBanner&>(*page->StatusBanner); }
  std::optional<BannerMessage> Shown() const { return Banner().Message(); }
  void Advance(milliseconds step) {
    ui.dispatcher->AdvanceTime(step);
    Pump();
  }
  // Counts since the last ClearRequests. ConstructAndShow empties the log, so the read done at
  // start-up is left out; after a bare Construct and FindTouchpad it would be counted.
  size_t Reads() const {
    const auto commands = Commands();
    return static_cast<size_t>(std::count(commands.begin(), commands.end(), kRead));
  }
  // Another program changes the touchpad.
  void ChangeElsewhere(const TouchpadValues& values) { touchpad->SetSettings(values.Encode()); }
};

// The two steps bracket the period: one millisecond short of kReadEvery nothing is sent, and the
// last millisecond brings exactly one read. Levels count from 0 and sliders from 1, so palm 3
// shows as 4 and stv 1 as 2.
TEST_F(FreshValues, AChangeMadeElsewhereIsShownWithinTheReadPeriodAndNotWrittenBack) {
  ConstructAndShow();
  const TouchpadValues elsewhere{.palm = 3, .stv = 1, .left = 0, .right = 3000};
  ChangeElsewhere(elsewhere);
  Advance(MainPage::kReadEvery - milliseconds(1));
  EXPECT_EQ(Reads(), 0u);
  Advance(milliseconds(1));
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{kRead}));
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 4);
  EXPECT_EQ(page->StvLevelSlider->Value(), 2);
  EXPECT_EQ(TouchpadSettings.Current.SmartArea_Right_range, 3000);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(FreshValues, AnEditIsWrittenOnTopOfTheLatestRead) {
  ConstructAndShow();
  ChangeElsewhere({.palm = 0, .stv = 2, .left = 0, .right = 3000});
  Advance(MainPage::kReadEvery);
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 5));
  Pump();
  // Palm 4 is the slider's 5 less one; stv 2, left 0 and right 3000 come from the read. A write
  // built on the first showing would have sent 0, 1000 and 1000 there and undone the other
  // program's change.
  EXPECT_EQ(Writes(), (std::vector<SentSettings>{{1, 4, 2, 1, 1000, 1000, 0, 3000}}));
}

TEST_F(FreshValues, NoReadWhileTheWindowIsHiddenOrARequestIsOut) {
  ConstructAndShow();
  ui.window->ReportShown(false);
  // Five whole periods pass while hidden and are not made up for afterwards: showing the window
  // and waiting one period gives one read, not six.
  Advance(MainPage::kReadEvery * 5);
  EXPECT_EQ(Reads(), 0u);
  ui.window->ReportShown(true);
  Advance(MainPage::kReadEvery);
  EXPECT_EQ(Reads(), 1u);

  // A touchpad that does not answer is not sent more reads.
  touchpad->HoldCommand(kRead, true);
  // One read goes out in these five periods. It gets no answer, and while it is out no other
  // follows.
  Advance(MainPage::kReadEvery * 5);
  EXPECT_EQ(Reads(), 2u);
  touchpad->HoldCommand(kRead, false);
  touchpad->ReleaseAnswers();
  Pump();
  Advance(MainPage::kReadEvery);
  EXPECT_EQ(Reads(), 3u);
}

TEST_F(FreshValues, AnAnswerReadBeforeAWriteLandedNeitherUndoesTheEditNorFeedsTheNextWrite) {
  ConstructAndShow();
  touchpad->HoldAnswers(true);
  Advance(MainPage::kReadEvery);  // a read goes out
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 5));
  Pump();
  // The touchpad answers the read before it takes the write.
  ASSERT_TRUE(touchpad->ReleaseAnswer(kRead));
  Pump();
  // The answer just delivered still carries palm 0, from before the edit. Taking it would pull the
  // slider back to 1 and make the stv write further down send palm 0 instead of 4.
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 5);
  EXPECT_EQ(TouchpadSettings.Current.Palm_Level, 4);
  touchpad->HoldAnswers(false);
  touchpad->ReleaseAnswers();
  Pump();
  // Once the write is in, the touchpad is read again.
  EXPECT_EQ(Reads(), 2u);
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 5);
  ASSERT_TRUE(UserDrag(*page->StvLevelSlider, 3));
  Pump();
  EXPECT_EQ(Writes().back().palm, 4);
}

// Follows four changes, lock, unlock, off and on, with one period after each, and checks that the
// banner and the controls go both ways. Nothing may be written: a page that answered the
// switch-off with its own values would turn the touchpad back on.
TEST_F(FreshValues, ABiosLockAndUnlockAndAnOnOffChangeElsewhereAreFollowed) {
  ConstructAndShow();
  ChangeElsewhere({.bios = 0});
  Advance(MainPage::kReadEvery);
  EXPECT_EQ(Shown(), BannerMessage::BiosLocked);
  EXPECT_FALSE(page->PalmRejectionSlider->IsEnabled());

  ChangeElsewhere({.bios = 1});
  Advance(MainPage::kReadEvery);
  EXPECT_EQ(Shown(), std::nullopt);
  EXPECT_TRUE(page->PalmRejectionSlider->IsEnabled());
  EXPECT_EQ(page->HeaderText->Opacity(), 1.0);

  ChangeElsewhere({.onOff = 0});
  Advance(MainPage::kReadEvery);
  EXPECT_EQ(Shown(), BannerMessage::TouchpadOff);
  EXPECT_FALSE(page->StvLevelSlider->IsEnabled());
  ChangeElsewhere({.onOff = 1});
  Advance(MainPage::kReadEvery);
  EXPECT_EQ(Shown(), std::nullopt);
  EXPECT_TRUE(page->StvLevelSlider->IsEnabled());
  EXPECT_TRUE(Writes().empty());
}

TEST_F(FreshValues, UntilTheSettingsAreShownTheControlsWaitAndThePageSaysItIsReading) {
  Construct();
  // The hold has to be set before FindTouchpad, which runs the start-up requests until quiet. The
  // settings answer alone is kept back, so the other start-up answers are not enough to enable the
  // controls.
  touchpad->HoldCommand(kRead, true);
  FindTouchpad();
  EXPECT_EQ(Shown(), BannerMessage::ReadingSettings);
  EXPECT_EQ(ui.window->ContentReadyCount(), 0) << "the window's first showing waits for the settings";
  for (auto* control :
       std::initializer_list<platform::ui::Control*>{page->PalmRejectionSlider.get(), page->StvLevelSlider.get(),
                                                     page->SmartAreaToggle.get(), page->ResetDefaultsButton.get()}) {
    EXPECT_FALSE(control->IsEnabled());
  }
  EXPECT_FALSE(UserDrag(*page->PalmRejectionSlider, 5));
  EXPECT_EQ(page->HeaderText->Opacity(), 0.4);
  // What needs no settings is usable, and goes through.
  EXPECT_TRUE(page->SystemSettingsButton->IsEnabled());
  ASSERT_TRUE(UserClick(*page->DeviceCommandButton));
  Pump();
  EXPECT_EQ(Commands().back(), InMemoryTouchpad::kDeviceCommand);

  touchpad->HoldCommand(kRead, false);
  touchpad->ReleaseAnswers();
  Pump();
  EXPECT_TRUE(page->PalmRejectionSlider->IsEnabled());
  EXPECT_EQ(page->HeaderText->Opacity(), 1.0);
  // Just ReadingSettings is ruled out, because the confirmation of the device command sent above
  // may still be showing.
  EXPECT_NE(Shown(), BannerMessage::ReadingSettings);
  EXPECT_EQ(ui.window->ContentReadyCount(), 1);
  EXPECT_TRUE(Writes().empty());
}

// Nor does the window wait longer than it must when there is nothing to read.
TEST_F(FreshValues, AWindowWithNoTouchpadIsToldSo) {
  Construct();
  Advance(MainPage::kNoTouchpadAfter);
  EXPECT_EQ(Shown(), BannerMessage::NoTouchpad);
  EXPECT_EQ(ui.window->ContentReadyCount(), 1);
}

TEST_F(FreshValues, AFailedFirstReadTellsTheWindowOnceAndARetryNotAgain) {
  Construct();
  touchpad->FailCommand(kRead, kEIO);
  FindTouchpad();
  EXPECT_EQ(Shown(), BannerMessage::ReadFailed);
  EXPECT_EQ(ui.window->ContentReadyCount(), 1);
  touchpad->FailCommand(kRead, std::nullopt);
  ASSERT_TRUE(Banner().UserClickAction());
  Pump();
  EXPECT_TRUE(page->PalmRejectionSlider->IsEnabled());
  EXPECT_EQ(ui.window->ContentReadyCount(), 1);
}

TEST_F(FreshValues, TurnOnWritesOnWithEveryOtherValueAndTheBannerGoes) {
  // Set before ConstructAndShow, because Construct copies these into the touchpad. The four
  // margins differ from one another, so a write that swapped two of them would be noticed.
  settings = {.onOff = 0, .palm = 3, .stv = 2, .smartArea = 0, .up = 100, .down = 200, .left = 300, .right = 400};
  ConstructAndShow();
  EXPECT_EQ(Shown(), BannerMessage::TouchpadOff);
  EXPECT_EQ(platform::ui::ActionOf(*Shown()), platform::ui::BannerAction::TurnOn);
  ASSERT_TRUE(Banner().UserClickAction());
  Pump();
  EXPECT_EQ(Writes(), (std::vector<SentSettings>{{1, 3, 2, 0, 100, 200, 300, 400}}));
  EXPECT_EQ(Shown(), std::nullopt);
  EXPECT_TRUE(page->PalmRejectionSlider->IsEnabled());
  EXPECT_TRUE(TouchpadSettings.Current.TPOnOff);
}

TEST_F(FreshValues, ResetShowsAndWritesTheDefaultsOnceByTheSlidersRules) {
  settings = {.onOff = 0};
  defaults = {.onOff = 1, .palm = 7, .stv = -3, .smartArea = 1, .up = 500, .down = 1500, .left = 2500, .right = 0};
  ConstructAndShow();
  ASSERT_TRUE(UserClick(*page->ResetDefaultsButton));
  Pump();
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 5);
  EXPECT_EQ(page->StvLevelSlider->Value(), 1);
  // Palm 7 and stv -3 lie outside the sliders' 1 to 5, so they show as 5 and 1 and go out as 4 and
  // 0. Showing them on the sliders still adds up to a single write.
  EXPECT_EQ(Writes(), (std::vector<SentSettings>{{1, 4, 0, 1, 500, 1500, 2500, 0}}));
  // It switched the touchpad on: the banner that said it was off goes, and
  // the confirmation says the reset did it.
  EXPECT_EQ(Shown(), platform::ui::BannerMessage::ResetDoneSwitchedOn);
  Advance(MainPage::kConfirmationFor);
  EXPECT_EQ(Shown(), std::nullopt);
}

TEST_F(FreshValues, RetryAfterAFailedOrHungFeatureReadKeepsTheResetControls) {
  ConstructAndShow();
  // Armed after the first showing, so the page already has one good answer to this request. Retry
  // sends it again and it fails, and the reset label and button have to stay visible through that.
  touchpad->FailCommand(InMemoryTouchpad::kGetUISupportFunction, kEIO);
  page->OnBannerActionClick();  // no banner: nothing to do
  ChangeElsewhere({});
  touchpad->FailCommand(kRead, kEIO);
  Advance(MainPage::kReadEvery);
  ASSERT_EQ(Shown(), BannerMessage::ReadFailed);
  touchpad->FailCommand(kRead, std::nullopt);
  ASSERT_TRUE(Banner().UserClickAction());
  Pump();
  EXPECT_EQ(page->ResetDefaultsLabel->GetVisibility(), Visibility::Visible);
  EXPECT_EQ(page->ResetDefaultsButton->GetVisibility(), Visibility::Visible);
}

TEST_F(FreshValues, AnOlderRequestThatFailsAfterANewerSuccessLeavesNoBanner) {
  ConstructAndShow();
  touchpad->HoldCommand(kRead, true);
  Advance(MainPage::kReadEvery);
  Advance(MainPage::kNotAnsweringAfter);
  ASSERT_EQ(Shown(), BannerMessage::NotAnswering);
  // Retry while the old read still hangs: the fresh requests answer.
  touchpad->HoldCommand(kRead, false);
  ASSERT_TRUE(Banner().UserClickAction());
  Pump();
  // The retry did not cancel the old read: its answer is the one still held, and it must not bring
  // NotAnswering back when the time-out passes again.
  ASSERT_EQ(touchpad->HeldAnswerCount(), 1u);
  EXPECT_EQ(Shown(), std::nullopt);
  Advance(MainPage::kNotAnsweringAfter);
  EXPECT_EQ(Shown(), std::nullopt);
  // The old one fails late: the newer answer has settled it.
  touchpad->FailCommand(kRead, kEIO);
  touchpad->ReleaseAnswers();
  Pump();
  EXPECT_EQ(Shown(), std::nullopt);
}

TEST_F(FreshValues, ANewerSuccessTakesAFailureBannerAway) {
  ConstructAndShow();
  touchpad->FailCommand(kRead, kEIO);
  Advance(MainPage::kReadEvery);
  ASSERT_EQ(Shown(), BannerMessage::ReadFailed);
  touchpad->FailCommand(kRead, std::nullopt);
  // No Retry is pressed here: the periodic reads go on after a failure, and the next good one
  // clears the banner by itself.
  Advance(MainPage::kReadEvery);
  EXPECT_EQ(Shown(), std::nullopt);
}

}  // namespace
}  // namespace OrvaneTouchpad
