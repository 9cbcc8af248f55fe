/*
 * Checks which message the page's banner shows and what the page does around it. The first test
 * feeds sets of causes to ChooseBanner and pins their order of importance. The others run a page
 * against the in-memory touchpad, make requests fail or hang, take the device away or move the
 * clock, and compare the banner with the controls and the request log. In that log the start-up
 * sequence reads 0x3D, 0x39, 0x3C; 0x38 is a settings write and 0x39 a settings read.
 */
#include <cerrno>

#include "page/banner_choice.h"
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
using std::chrono::milliseconds;

constexpr int32_t kEIO = platform::failure::FromErrno(EIO);
// A second device id that ends in the same interface GUID as kTouchpadId, for a touchpad that
// takes over from the first.
const std::string kOtherTouchpadId = "\\\\?\\HID#VEN_ORV&DEV_0002#{0535cf14-aba0-45a4-8317-e9176e7a4f70}";

TEST(ChooseBanner, TheMostImportantCauseSpeaks) {
  struct Case {
    BannerCauses causes;
    std::optional<BannerMessage> shown;
  };
  // Starts with the causes below set, except the two about searching, so a row passes only if its
  // winner beats those still set.
  BannerCauses everything{.looking = false,
                          .noTouchpad = false,
                          .disconnected = true,
                          .readFailure = kEIO,
                          .writeFailure = kEIO,
                          .commandFailure = kEIO,
                          .notAnswering = true,
                          .reading = true,
                          .biosLocked = true,
                          .touchpadOff = true,
                          .noSettingsProgram = true,
                          .commandSent = true,
                          .resetDone = true,
                          .resetSwitchedOn = true};
  // Each row takes the winner of the row before away.
  std::vector<Case> cases;
  BannerCauses c = everything;
  c.looking = true;
  cases.push_back({c, BannerMessage::LookingForTouchpad});
  // noTouchpad counts only along with looking. It beats looking here, and clearing looking in the
  // next step is enough to silence it, though the flag itself stays true.
  c.noTouchpad = true;
  cases.push_back({c, BannerMessage::NoTouchpad});
  c.looking = false;
  cases.push_back({c, BannerMessage::Disconnected});
  c.disconnected = false;
  cases.push_back({c, BannerMessage::ReadFailed});
  c.readFailure.reset();
  cases.push_back({c, BannerMessage::WriteFailed});
  c.writeFailure.reset();
  cases.push_back({c, BannerMessage::CommandFailed});
  c.commandFailure.reset();
  cases.push_back({c, BannerMessage::NotAnswering});
  c.notAnswering = false;
  cases.push_back({c, BannerMessage::ReadingSettings});
  c.reading = false;
  cases.push_back({c, BannerMessage::BiosLocked});
  c.biosLocked = false;
  cases.push_back({c, BannerMessage::TouchpadOff});
  c.touchpadOff = false;
  cases.push_back({c, BannerMessage::NoSettingsProgram});
  c.noSettingsProgram = false;
  cases.push_back({c, BannerMessage::CommandSent});
  c.commandSent = false;
  cases.push_back({c, BannerMessage::ResetDoneSwitchedOn});
  // resetSwitchedOn picks the wording for a finished reset, which is why resetDone stays set for
  // both rows.
  c.resetSwitchedOn = false;
  cases.push_back({c, BannerMessage::ResetDone});
  c.resetDone = false;
  cases.push_back({c, std::nullopt});
  for (size_t i = 0; i < cases.size(); ++i) {
    auto choice = ChooseBanner(cases[i].causes);
    EXPECT_EQ(choice ? std::optional(choice->message) : std::nullopt, cases[i].shown) << "row " << i;
  }
  BannerCauses readFailed;
  readFailed.readFailure = kEIO;
  // The failure code travels with the message; the page tests below see its text as the banner's
  // detail.
  EXPECT_EQ(ChooseBanner(readFailed)->failure, kEIO);
}

class StatusBannerPage : public PageFixture {
 protected:
  HeadlessStatusBanner& Banner() const { return dynamic_cast<HeadlessStatusBanner&>(*page->StatusBanner); }
  std::optional<BannerMessage> Shown() const { return Banner().Message(); }
  void Advance(milliseconds step) {
    ui.dispatcher->AdvanceTime(step);
    Pump();
  }
  // The page as a user finds it without a touchpad: dimmed and disabled.
  void ExpectConstructionLook() {
    EXPECT_FALSE(TouchpadSettings.PageReady);
    for (auto* caption : {page->HeaderText.get(), page->PalmRejectionLabel.get(), page->StvLevelLabel.get(),
                          page->SmartAreaLabel.get(), page->ResetDefaultsLabel.get()}) {
      EXPECT_EQ(caption->Opacity(), 0.4);
    }
    // Unlike a BIOS lock, which leaves the system settings and device command buttons usable, a
    // missing touchpad disables all six controls.
    for (auto* control : std::initializer_list<platform::ui::Control*>{
             page->PalmRejectionSlider.get(), page->StvLevelSlider.get(), page->SmartAreaToggle.get(),
             page->SystemSettingsButton.get(), page->DeviceCommandButton.get(), page->ResetDefaultsButton.get()}) {
      EXPECT_FALSE(control->IsEnabled());
    }
  }
};

TEST_F(StatusBannerPage, LooksForTheTouchpadThenSaysNoneIsConnected) {
  Construct();
  EXPECT_EQ(Shown(), BannerMessage::LookingForTouchpad);
  Advance(MainPage::kNoTouchpadAfter - milliseconds(1));
  EXPECT_EQ(Shown(), BannerMessage::LookingForTouchpad);
  Advance(milliseconds(1));
  EXPECT_EQ(Shown(), BannerMessage::NoTouchpad);
  // The search does not end with the time-out: a touchpad reported later still starts the page and
  // takes the banner away.
  FindTouchpad();
  EXPECT_EQ(Shown(), std::nullopt);
  EXPECT_TRUE(TouchpadSettings.PageReady);
}

TEST_F(StatusBannerPage, AnAnsweringTouchpadShowsNoBannerAndGetsTheUsualRequests) {
  ConstructAndShow();
  EXPECT_EQ(Shown(), std::nullopt);
  // Shown() on the banner is the history of its messages, not the current one, so a message that
  // flashed up during start-up would be found here.
  EXPECT_EQ(Banner().Shown(), (std::vector{BannerMessage::LookingForTouchpad, BannerMessage::ReadingSettings}));
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 4));
  Pump();
  for (int period = 0; period < 5; ++period) Advance(MainPage::kReadEvery);
  // The write, then a read every period while the window is shown.
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x38, 0x39, 0x39, 0x39, 0x39, 0x39}));
  EXPECT_EQ(Shown(), std::nullopt);
}

TEST_F(StatusBannerPage, AFailedReadOffersRetryWhichRunsTheStartUpAgain) {
  for (uint8_t command :
       {InMemoryTouchpad::kGetUserData, InMemoryTouchpad::kGetUIDefaults, InMemoryTouchpad::kGetUISupportFunction}) {
    // Each round builds a new page on the same fixture, so the global values and PageReady of the
    // round before have to go.
    TouchpadSettings = {};
    touchpad->FailCommand(command, kEIO);
    Construct();
    FindTouchpad();
    EXPECT_EQ(Shown(), BannerMessage::ReadFailed) << int{command};
    EXPECT_EQ(Banner().Detail(), platform::FailureText(kEIO));
    EXPECT_TRUE(Writes().empty());

    touchpad->FailCommand(command, std::nullopt);
    ClearRequests();
    ASSERT_TRUE(Banner().UserClickAction());
    Pump();
    // Retry repeats the whole sequence, whichever of its three requests failed.
    EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x3D, 0x39, 0x3C})) << int{command};
    EXPECT_EQ(Shown(), std::nullopt);
    EXPECT_TRUE(TouchpadSettings.PageReady);
  }
}

TEST_F(StatusBannerPage, AFailedWriteIsToldAndThePageShowsWhatTheTouchpadHolds) {
  settings.palm = 2;
  ConstructAndShow();
  touchpad->FailCommand(InMemoryTouchpad::kSetUserData, kEIO);
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 5));
  Pump();
  EXPECT_EQ(Shown(), BannerMessage::WriteFailed);
  EXPECT_EQ(Banner().Detail(), platform::FailureText(kEIO));
  // One write, refused; then a read, and showing it wrote nothing back.
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x38, 0x39}));
  // The drag had put the slider at 5; the read after the refusal brings back palm 2, shown as 3.
  // Without that read the page would go on showing a level the touchpad did not take.
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 3);
  EXPECT_EQ(TouchpadSettings.Current.Palm_Level, 2);
  EXPECT_EQ(touchpad->Settings()[InMemoryTouchpad::kPalmLevel], 2);
  EXPECT_TRUE(TouchpadSettings.PageReady);

  touchpad->FailCommand(InMemoryTouchpad::kSetUserData, std::nullopt);
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 2));
  Pump();
  EXPECT_EQ(Shown(), std::nullopt);
  EXPECT_EQ(touchpad->Settings()[InMemoryTouchpad::kPalmLevel], 1);
}

TEST_F(StatusBannerPage, TheDeviceCommandIsConfirmedBrieflyOrItsFailureTold) {
  ConstructAndShow();
  ASSERT_TRUE(UserClick(*page->DeviceCommandButton));
  Pump();
  EXPECT_EQ(Shown(), BannerMessage::CommandSent);
  Advance(MainPage::kConfirmationFor);
  EXPECT_EQ(Shown(), std::nullopt);

  ClearRequests();
  touchpad->FailCommand(InMemoryTouchpad::kDeviceCommand, kEIO);
  ASSERT_TRUE(UserClick(*page->DeviceCommandButton));
  Pump();
  EXPECT_EQ(Shown(), BannerMessage::CommandFailed);
  // A failed command is followed by a read, as a failed write is, so the page shows what the
  // touchpad holds after the failure.
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x3A, 0x39}));
  EXPECT_TRUE(Writes().empty());
}

TEST_F(StatusBannerPage, ARequestUnansweredForTwoSecondsIsToldAndNotCancelled) {
  Construct();
  touchpad->HoldCommand(InMemoryTouchpad::kGetUserData, true);
  FindTouchpad();
  Advance(MainPage::kNotAnsweringAfter - milliseconds(1));
  EXPECT_EQ(Shown(), BannerMessage::ReadingSettings);
  Advance(milliseconds(1));
  EXPECT_EQ(Shown(), BannerMessage::NotAnswering);
  EXPECT_FALSE(TouchpadSettings.PageReady);

  // The late answer is still used: the time-out changes the banner, not the request.
  ASSERT_TRUE(touchpad->ReleaseAnswer(InMemoryTouchpad::kGetUserData));
  Pump();
  EXPECT_EQ(Shown(), std::nullopt);
  EXPECT_TRUE(TouchpadSettings.PageReady);
}

TEST_F(StatusBannerPage, RetryWhileNotAnsweringShowsTheSettingsOnceTheTouchpadAnswers) {
  Construct();
  touchpad->HoldCommand(InMemoryTouchpad::kGetUserData, true);
  FindTouchpad();
  Advance(MainPage::kNotAnsweringAfter);
  ASSERT_EQ(Shown(), BannerMessage::NotAnswering);
  touchpad->HoldCommand(InMemoryTouchpad::kGetUserData, false);  // the first read stays unanswered
  ASSERT_TRUE(Banner().UserClickAction());
  Pump();
  Advance(MainPage::kNotAnsweringAfter);
  EXPECT_EQ(Shown(), std::nullopt);
  EXPECT_TRUE(TouchpadSettings.PageReady);
  // Still held, so the first read was neither cancelled nor answered. The retry's own read
  // supplied the settings, and the first one no longer raises NotAnswering.
  EXPECT_EQ(touchpad->HeldAnswerCount(), 1u);
}

TEST_F(StatusBannerPage, AGoneTouchpadGreysThePageAndItsReturnShowsWhatItHolds) {
  settings.palm = 2;
  ConstructAndShow();
  registry->Remove(kTouchpadId);
  watcher->ReportRemoved(kTouchpadId);
  Pump();
  EXPECT_EQ(Shown(), BannerMessage::Disconnected);
  ExpectConstructionLook();
  EXPECT_FALSE(UserDrag(*page->PalmRejectionSlider, 5));
  EXPECT_FALSE(UserClick(*page->DeviceCommandButton));
  // No periodic read goes out while the touchpad is gone; ConstructAndShow emptied the log, and it
  // stays empty.
  Advance(milliseconds(10000));
  EXPECT_TRUE(touchpad->Requests().empty());

  touchpad->SetSetting(InMemoryTouchpad::kPalmLevel, 4);  // changed while away
  registry->Add(kTouchpadId, touchpad);
  watcher->ReportAdded(kTouchpadId);
  Pump();
  EXPECT_EQ(Shown(), std::nullopt);
  EXPECT_TRUE(TouchpadSettings.PageReady);
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 5);
  EXPECT_EQ(page->HeaderText->Opacity(), 1.0);
  // A return runs the full start-up again instead of a single settings read, so the other two
  // answers are fetched anew as well.
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x3D, 0x39, 0x3C}));
}

TEST_F(StatusBannerPage, AnotherMatchingInterfaceTakesOverAndOnlyTheOneInUseCanGo) {
  ConstructAndShow();
  auto other = std::make_shared<InMemoryTouchpad>();
  TouchpadValues otherValues{.palm = 4};
  other->SetSettings(otherValues.Encode());
  other->SetDefaults(defaults.Encode());
  other->SetUIFunctions(1, 0);
  registry->Add(kOtherTouchpadId, other);
  // A removal is matched against the id in use; acting on any removal would grey out a working
  // page here.
  watcher->ReportRemoved(kOtherTouchpadId);  // not in use: nothing happens
  Pump();
  EXPECT_TRUE(TouchpadSettings.PageReady);

  registry->Remove(kTouchpadId);
  watcher->ReportRemoved(kTouchpadId);
  watcher->ReportAdded(kOtherTouchpadId);
  Pump();
  EXPECT_EQ(TouchpadSettings.DeviceId, kOtherTouchpadId);
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 5);
  EXPECT_EQ(Shown(), std::nullopt);
}

TEST_F(StatusBannerPage, TwoQuickReportsOfTheSameTouchpadStartOneSequence) {
  Construct();
  watcher->ReportAdded(kTouchpadId);
  // Both reports arrive before the dispatcher runs, and the requests still go out once.
  watcher->ReportAdded(kTouchpadId);
  Pump();
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x3D, 0x39, 0x3C}));
}

TEST_F(StatusBannerPage, AnAnswerFromATouchpadThatHasGoneIsNotShown) {
  Construct();
  touchpad->HoldAnswers(true);
  FindTouchpad();
  // The touchpad goes while its start-up answers are held. Released afterwards, they are good
  // answers from a device no longer in use, so they must not enable the page.
  watcher->ReportRemoved(kTouchpadId);
  Pump();
  touchpad->ReleaseAnswers();
  Pump();
  ExpectConstructionLook();
  EXPECT_EQ(Shown(), BannerMessage::Disconnected);
}

TEST_F(StatusBannerPage, AFailureOfARequestToTheTouchpadBeforeItWentIsNotToldAfterItsReturn) {
  Construct();
  touchpad->HoldAnswers(true);
  touchpad->FailCommand(InMemoryTouchpad::kGetUserData, kEIO);
  FindTouchpad();
  watcher->ReportRemoved(kTouchpadId);
  Pump();
  touchpad->FailCommand(InMemoryTouchpad::kGetUserData, std::nullopt);
  touchpad->HoldAnswers(false);
  watcher->ReportAdded(kTouchpadId);
  Pump();
  ASSERT_TRUE(TouchpadSettings.PageReady);
  // Three held answers mean the first round sent its requests without waiting for one another.
  // They belong to the time before the removal, and the second round has already made the page
  // ready.
  EXPECT_EQ(touchpad->ReleaseAnswers(), 3u);
  Pump();
  EXPECT_EQ(Shown(), std::nullopt);
  EXPECT_TRUE(TouchpadSettings.PageReady);
}

TEST_F(StatusBannerPage, ComingBackToTheWindowShowsAnOutsideChangeAndTheNextEditKeepsIt) {
  settings = {.onOff = 1, .palm = 2, .stv = 3};
  ConstructAndShow();
  // Another program (or the pad's own key) changes the touchpad meanwhile.
  touchpad->SetSetting(InMemoryTouchpad::kPalmLevel, 4);
  // Coming back reads at once: the clock is not moved in this test, so the outside change does not
  // wait for the next period.
  ui.window->ReportReactivated();
  Pump();
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x39}));  // a read, and nothing written back
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 5);
  EXPECT_TRUE(TouchpadSettings.PageReady);

  ClearRequests();
  ASSERT_TRUE(UserDrag(*page->StvLevelSlider, 2));
  Pump();
  ASSERT_EQ(Writes().size(), 1u);
  // Palm 4 comes from that read. Had the page kept its old 2, the stv edit would have undone the
  // outside change.
  EXPECT_EQ(Writes()[0].palm, 4);
  EXPECT_EQ(Writes()[0].stv, 1);
}

TEST_F(StatusBannerPage, TheTouchpadSwitchedOffOutsideIsShownAndNotSwitchedBackOn) {
  ConstructAndShow();
  touchpad->SetSetting(InMemoryTouchpad::kTPOnOff, 0);
  ui.window->ReportReactivated();
  Pump();
  EXPECT_EQ(Shown(), BannerMessage::TouchpadOff);
  EXPECT_FALSE(page->PalmRejectionSlider->IsEnabled());
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(touchpad->Settings()[InMemoryTouchpad::kTPOnOff], 0);

  ASSERT_TRUE(UserClick(*page->ResetDefaultsButton));  // the reset switches it on, as the banner says
  Pump();
  // The fixture's defaults have onOff 1, so the reset's write is what turns the touchpad on.
  EXPECT_EQ(touchpad->Settings()[InMemoryTouchpad::kTPOnOff], 1);
  EXPECT_EQ(Shown(), BannerMessage::ResetDoneSwitchedOn);
  Advance(MainPage::kConfirmationFor);
  EXPECT_EQ(Shown(), std::nullopt);
}

// What the user did last speaks: a reset and the device command are
// confirmed, each replacing an older result.
TEST_F(StatusBannerPage, AResetIsConfirmedAndTheLatestResultReplacesTheOneBefore) {
  ConstructAndShow();
  ui.launcher->DeclineLaunches(true);
  ASSERT_TRUE(UserClick(*page->SystemSettingsButton));
  Pump();
  EXPECT_EQ(Shown(), BannerMessage::NoSettingsProgram);
  ASSERT_TRUE(UserClick(*page->DeviceCommandButton));
  Pump();
  EXPECT_EQ(Shown(), BannerMessage::CommandSent);
  ASSERT_TRUE(UserClick(*page->ResetDefaultsButton));
  Pump();
  // Plain ResetDone, since the touchpad was on already.
  EXPECT_EQ(Shown(), BannerMessage::ResetDone);
  // The command's end, timed from before, does not end the reset's.
  ASSERT_TRUE(UserClick(*page->SystemSettingsButton));
  Pump();
  EXPECT_EQ(Shown(), BannerMessage::NoSettingsProgram);
}

TEST_F(StatusBannerPage, AFailedResetIsNotConfirmed) {
  ConstructAndShow();
  touchpad->FailCommand(InMemoryTouchpad::kSetUserData, kEIO);
  ASSERT_TRUE(UserClick(*page->ResetDefaultsButton));
  Pump();
  // A refused reset ends as WriteFailed, and the later good write clears that without the reset's
  // confirmation turning up late.
  EXPECT_EQ(Shown(), BannerMessage::WriteFailed);
  touchpad->FailCommand(InMemoryTouchpad::kSetUserData, std::nullopt);
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 2));
  Pump();
  EXPECT_EQ(Shown(), std::nullopt);
}

TEST_F(StatusBannerPage, ABiosLockAndUnlockWhileOpenAreShown) {
  ConstructAndShow();
  // Locked while open: the touchpad refuses the next edit.
  touchpad->SetSetting(InMemoryTouchpad::kBiosTpStatus, 0);
  touchpad->FailCommand(InMemoryTouchpad::kSetUserData, platform::failure::FromErrno(EACCES));
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 5));
  Pump();
  // ChooseBanner ranks WriteFailed above BiosLocked, so BiosLocked here means the refused write is
  // no longer held as a cause once the page has found the lock.
  EXPECT_EQ(Shown(), BannerMessage::BiosLocked);
  EXPECT_FALSE(TouchpadSettings.PageReady);
  EXPECT_FALSE(page->PalmRejectionSlider->IsEnabled());
  EXPECT_EQ(page->HeaderText->Opacity(), 0.4);

  touchpad->SetSetting(InMemoryTouchpad::kBiosTpStatus, 1);
  touchpad->FailCommand(InMemoryTouchpad::kSetUserData, std::nullopt);
  ui.window->ReportReactivated();
  Pump();
  EXPECT_EQ(Shown(), std::nullopt);
  EXPECT_TRUE(TouchpadSettings.PageReady);
  EXPECT_TRUE(page->PalmRejectionSlider->IsEnabled());
  for (auto* caption : {page->HeaderText.get(), page->PalmRejectionLabel.get(), page->StvLevelLabel.get(),
                        page->SmartAreaLabel.get(), page->ResetDefaultsLabel.get()}) {
    EXPECT_EQ(caption->Opacity(), 1.0);
  }
  ClearRequests();
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 3));
  Pump();
  EXPECT_EQ(Writes().size(), 1u);
}

TEST_F(StatusBannerPage, ComingBackBeforeTheSettingsWereShownReadsNothingExtra) {
  Construct();
  ui.window->ReportReactivated();
  touchpad->HoldAnswers(true);
  FindTouchpad();
  // The window is reactivated once before a touchpad is found and once while the first read is
  // under way. Neither adds a 0x39, as the start-up read is going to bring the values anyway.
  ui.window->ReportReactivated();
  Pump();
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x3D, 0x39, 0x3C}));
}

TEST_F(StatusBannerPage, ALinkWithoutASettingsProgramIsTold) {
  ConstructAndShow();
  ui.launcher->DeclineLaunches(true);
  ASSERT_TRUE(UserClick(*page->SystemSettingsButton));
  Pump();
  EXPECT_EQ(Shown(), BannerMessage::NoSettingsProgram);
  // Once launches go through again, the next click takes the old message away.
  ui.launcher->DeclineLaunches(false);
  ASSERT_TRUE(UserClick(*page->SystemSettingsButton));
  Pump();
  EXPECT_EQ(Shown(), std::nullopt);
}

}  // namespace
}  // namespace OrvaneTouchpad
