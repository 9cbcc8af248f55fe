// An edit goes out on top of a read made after it; what the page cannot show
// as it is stays as read; a hang is told as one; the banner follows the newest
// state; a drag sends only the edges it moved.
#include <cerrno>

#include "page_fixture.h"
#include "platform/failure.h"
#include "testing/headless/ui/elements.h"

namespace OrvaneTouchpad {
namespace {

using platform::headless::HeadlessStatusBanner;
using platform::headless::UserClick;
using platform::headless::UserDrag;
using platform::headless::UserToggle;
using platform::ui::BannerMessage;
using platform::ui::Visibility;
using std::chrono::milliseconds;

constexpr int32_t kEIO = platform::failure::FromErrno(EIO);
constexpr int32_t kTimedOut = platform::failure::FromErrno(ETIMEDOUT);
constexpr uint8_t kRead = InMemoryTouchpad::kGetUserData;
constexpr uint8_t kWrite = InMemoryTouchpad::kSetUserData;

class EditCycle : public PageFixture {
 protected:
  HeadlessStatusBanner& Banner() const { return dynamic_cast<HeadlessStatusBanner&>(*page->StatusBanner); }
  std::optional<BannerMessage> Shown() const { return Banner().Message(); }
  void Advance(milliseconds step) {
    ui.dispatcher->AdvanceTime(step);
    Pump();
  }
  void ChangeElsewhere(const TouchpadValues& values) { touchpad->SetSettings(values.Encode()); }
  int32_t Held(size_t index) const { return touchpad->Settings()[index]; }
};

TEST_F(EditCycle, AChangeElsewhereJustBeforeAnEditIsKept) {
  ConstructAndShow();
  // The tool's change lands after the page's last read and before the edit.
  ChangeElsewhere({.palm = 0, .stv = 2, .up = 1500, .down = 1000, .left = 1000, .right = 1000});
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 4));
  Pump();
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{kRead, kWrite}));
  EXPECT_EQ(Writes(), (std::vector<SentSettings>{{1, 3, 2, 1, 1500, 1000, 1000, 1000}}));
  EXPECT_EQ(page->StvLevelSlider->Value(), 3) << "the other change is shown too";
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 4);
}

TEST_F(EditCycle, EditsWhileTheReadIsOutJoinOneWriteAndLaterOnesTheNext) {
  ConstructAndShow();
  touchpad->HoldCommand(kRead, true);
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 2));
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 3));
  ASSERT_TRUE(UserDrag(*page->StvLevelSlider, 5));
  Pump();
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{kRead}));
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 3) << "the controls keep the user's values meanwhile";
  touchpad->HoldCommand(kRead, false);
  touchpad->HoldCommand(kWrite, true);
  ASSERT_TRUE(touchpad->ReleaseAnswer(kRead));
  Pump();
  EXPECT_EQ(page->StvLevelSlider->Value(), 5);
  // An edit while the write is out waits for it, then reads again.
  ASSERT_TRUE(UserToggle(*page->SmartAreaToggle));
  Pump();
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{kRead, kWrite}));
  touchpad->HoldCommand(kWrite, false);
  touchpad->ReleaseAnswers();
  Pump();
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{kRead, kWrite, kRead, kWrite}));
  EXPECT_EQ(Writes(),
            (std::vector<SentSettings>{{1, 2, 4, 1, 1000, 1000, 1000, 1000}, {1, 2, 4, 0, 1000, 1000, 1000, 1000}}));
}

// A read the touchpad holds on to does not hold the user's edits with it:
// after a second they go on a fresh read, and the held one's late answer
// changes nothing.
TEST_F(EditCycle, EditsPastAHeldReadOfTheCycleGoOnAFreshRead) {
  ConstructAndShow();
  touchpad->HoldCommand(kRead, true);
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 2));
  Pump();
  ASSERT_TRUE(UserDrag(*page->StvLevelSlider, 5));  // soon after: joins the cycle
  Pump();
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{kRead}));
  touchpad->HoldCommand(kRead, false);
  Advance(MainPage::kCycleReadStaleAfter);
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{kRead, kRead, kWrite}));
  EXPECT_EQ(Writes(), (std::vector<SentSettings>{{1, 1, 4, 1, 1000, 1000, 1000, 1000}}));
  ASSERT_TRUE(touchpad->ReleaseAnswer(kRead));  // the held one, late
  Pump();
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 2);
  EXPECT_EQ(page->StvLevelSlider->Value(), 5);
  EXPECT_EQ(Writes().size(), 1u);
}

TEST_F(EditCycle, AReadOutWhenTheUserEditsDoesNotPutTheOldValueBackOnTheControl) {
  ConstructAndShow();
  touchpad->HoldCommand(kRead, true);
  Advance(MainPage::kReadEvery);  // a periodic read is out
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 5));
  Pump();
  ASSERT_TRUE(touchpad->ReleaseAnswer(kRead));  // the periodic one, from before the edit
  Pump();
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 5);
  touchpad->HoldCommand(kRead, false);
  touchpad->ReleaseAnswers();
  Pump();
  EXPECT_EQ(Held(InMemoryTouchpad::kPalmLevel), 4);
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 5);
}

TEST_F(EditCycle, ATimedOutWriteSaysNotAnsweringAndTheControlGoesBackToTheValueRead) {
  settings.palm = 3;
  ConstructAndShow();
  touchpad->FailCommand(kWrite, kTimedOut);
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 2));
  Pump();
  EXPECT_EQ(Shown(), BannerMessage::NotAnswering);
  EXPECT_EQ(platform::ui::ActionOf(*Shown()), platform::ui::BannerAction::Retry);
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 4);
  EXPECT_EQ(TouchpadSettings.Current.Palm_Level, 3);
  EXPECT_EQ(Held(InMemoryTouchpad::kPalmLevel), 3);
  // The page read again; once a request is answered the banner goes.
  EXPECT_EQ(Commands().back(), kRead);
  touchpad->FailCommand(kWrite, std::nullopt);
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 2));
  Pump();
  EXPECT_EQ(Shown(), std::nullopt);
  EXPECT_EQ(Held(InMemoryTouchpad::kPalmLevel), 1);
}

TEST_F(EditCycle, ATimedOutReadOfTheCycleSendsNothingAndSaysNotAnswering) {
  ConstructAndShow();
  touchpad->FailCommand(kRead, kTimedOut);
  ASSERT_TRUE(UserDrag(*page->StvLevelSlider, 4));
  Pump();
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(Shown(), BannerMessage::NotAnswering);
  EXPECT_EQ(page->StvLevelSlider->Value(), 1);
}

TEST_F(EditCycle, ASlowAnswerRaisesNoBannerAndAnUnansweredOneDoes) {
  Construct();
  touchpad->HoldCommand(kRead, true);
  FindTouchpad();
  Advance(milliseconds(4000));
  EXPECT_EQ(Shown(), BannerMessage::ReadingSettings);
  Advance(MainPage::kNotAnsweringAfter - milliseconds(4000));
  EXPECT_EQ(Shown(), BannerMessage::NotAnswering);
}

TEST_F(EditCycle, UntilTheFirstAnswerTheControlsShowNoValue) {
  Construct();
  touchpad->HoldCommand(kRead, true);
  FindTouchpad();
  EXPECT_EQ(page->PalmRejectionSlider->Opacity(), 0.0);
  EXPECT_EQ(page->StvLevelSlider->Opacity(), 0.0);
  EXPECT_EQ(page->SmartAreaToggle->Opacity(), 0.0);
  EXPECT_EQ(page->SmartAreaRect->GetVisibility(), Visibility::Collapsed);
  touchpad->HoldCommand(kRead, false);
  touchpad->ReleaseAnswers();
  Pump();
  EXPECT_EQ(page->PalmRejectionSlider->Opacity(), 1.0);
  EXPECT_EQ(page->SmartAreaToggle->Opacity(), 1.0);
  EXPECT_EQ(page->SmartAreaRect->GetVisibility(), Visibility::Visible);
  // An unplug takes the values away again.
  watcher->ReportRemoved(kTouchpadId);
  Pump();
  EXPECT_EQ(page->StvLevelSlider->Opacity(), 0.0);
  EXPECT_EQ(page->SmartAreaRect->GetVisibility(), Visibility::Collapsed);
}

TEST_F(EditCycle, AValueOutOfRangeIsShownAtItsEndWithAWordAndSurvivesOtherEdits) {
  settings.palm = 9;
  settings.left = -200;
  ConstructAndShow();
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 5);
  EXPECT_EQ(Shown(), BannerMessage::ValueOutOfRange);
  EXPECT_EQ(page->SmartAreaRect->CanvasLeft(), 0);
  ASSERT_TRUE(UserDrag(*page->StvLevelSlider, 3));
  ASSERT_TRUE(UserToggle(*page->SmartAreaToggle));
  Pump();
  EXPECT_EQ(Shown(), std::nullopt) << "the user's next action dismisses the notice";
  ASSERT_FALSE(Writes().empty());
  for (const SentSettings& write : Writes()) {
    EXPECT_EQ(write.palm, 9);
    EXPECT_EQ(write.left, -200);
  }
  // Read again unchanged, it does not come back; edited, the value is the user's.
  Advance(MainPage::kReadEvery);
  EXPECT_EQ(Shown(), std::nullopt);
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 4));
  Pump();
  EXPECT_EQ(Held(InMemoryTouchpad::kPalmLevel), 3);
}

TEST_F(EditCycle, TheBannerFollowsTheNewestStateOfTheTouchpad) {
  ConstructAndShow();
  // A refused edit, then the touchpad switched off elsewhere.
  touchpad->FailCommand(kWrite, kEIO);
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 3));
  Pump();
  EXPECT_EQ(Shown(), BannerMessage::WriteFailed);
  touchpad->FailCommand(kWrite, std::nullopt);
  ChangeElsewhere({.onOff = 0});
  Advance(MainPage::kReadEvery);
  EXPECT_EQ(Shown(), BannerMessage::TouchpadOff);
  EXPECT_EQ(platform::ui::ActionOf(*Shown()), platform::ui::BannerAction::TurnOn);

  // Back on, the failure the state spoke over does not come back.
  ChangeElsewhere({.onOff = 1});
  Advance(MainPage::kReadEvery);
  EXPECT_EQ(Shown(), std::nullopt);

  // A hang later than a failure is told over it.
  touchpad->FailCommand(InMemoryTouchpad::kDeviceCommand, kEIO);
  ASSERT_TRUE(UserClick(*page->DeviceCommandButton));
  Pump();
  EXPECT_EQ(Shown(), BannerMessage::CommandFailed);
  touchpad->HoldCommand(kRead, true);
  Advance(MainPage::kReadEvery);
  Advance(MainPage::kNotAnsweringAfter);
  EXPECT_EQ(Shown(), BannerMessage::NotAnswering);
}

TEST_F(EditCycle, NoticesGoAfterAWhileOrAtTheNextActionAndDoNotComeBack) {
  ConstructAndShow();
  ui.launcher->DeclineLaunches(true);
  ASSERT_TRUE(UserClick(*page->SystemSettingsButton));
  Pump();
  EXPECT_EQ(Shown(), BannerMessage::NoSettingsProgram);
  Advance(MainPage::kNoticeFor);
  EXPECT_EQ(Shown(), std::nullopt);

  ASSERT_TRUE(UserClick(*page->SystemSettingsButton));
  Pump();
  EXPECT_EQ(Shown(), BannerMessage::NoSettingsProgram);
  // A failure over it, then a success: the notice does not come back.
  touchpad->FailCommand(kWrite, kEIO);
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 3));
  Pump();
  EXPECT_EQ(Shown(), BannerMessage::WriteFailed);
  touchpad->FailCommand(kWrite, std::nullopt);
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 4));
  Pump();
  EXPECT_EQ(Shown(), std::nullopt);
}

class EditCycleDrag : public EditCycle {
 protected:
  // Margins that no pixel of a 400 x 200 canvas stands for exactly.
  void SetUp() override {
    settings.up = 2388;
    settings.down = 611;
    settings.left = 1003;
    settings.right = 997;
    ConstructAndShow();
  }
};

TEST_F(EditCycleDrag, ADragSendsOnlyTheEdgesItMoved) {
  struct Case {
    const char* what;
    float pressX, pressY, toX, toY;
  };
  const Case cases[] = {
      {"left edge", 42, 100, 30, 100}, {"left edge again", 30, 100, 20, 100}, {"bottom edge", 100, 186, 100, 180}};
  auto pointer = Pointer();
  for (const Case& c : cases) {
    const SentSettings before{1,
                              0,
                              0,
                              1,
                              Held(InMemoryTouchpad::kSmartAreaUp),
                              Held(InMemoryTouchpad::kSmartAreaDown),
                              Held(InMemoryTouchpad::kSmartAreaLeft),
                              Held(InMemoryTouchpad::kSmartAreaRight)};
    ClearRequests();
    ASSERT_TRUE(pointer.Press(c.pressX, c.pressY)) << c.what;
    ASSERT_TRUE(pointer.Move(c.toX, c.toY));
    ASSERT_TRUE(pointer.Release(c.toX, c.toY));
    Pump();
    ASSERT_EQ(Writes().size(), 1u) << c.what;
    const SentSettings sent = Writes()[0];
    const bool left = c.pressX<50, bottom = c.pressY> 150;
    EXPECT_EQ(sent.up, before.up) << c.what;
    EXPECT_EQ(sent.right, before.right) << c.what;
    EXPECT_EQ(sent.down == before.down, !bottom) << c.what;
    EXPECT_EQ(sent.left == before.left, !left) << c.what;
  }
  // A press and release without a move changes nothing, so sends nothing.
  ClearRequests();
  ASSERT_TRUE(pointer.Press(200, 100));
  ASSERT_TRUE(pointer.Release(200, 100));
  Pump();
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
}  // namespace OrvaneTouchpad
