/*
 * Checks when the reset controls are visible, when the reset button is enabled and what a reset
 * does. Visibility comes from the touchpad's function mask, while enabling comes from comparing
 * Current with Defaults under the BIOS status, so the two can disagree. The comparison runs again
 * as answers arrive and after a write succeeds. A reset copies the defaults into Current, moves
 * the controls to match and sends the result as a single write.
 */
#include "page/reset.h"
#include "page_fixture.h"

namespace OrvaneTouchpad {
namespace {

using platform::headless::UserClick;
using platform::headless::UserDrag;
using platform::ui::Visibility;

class FeatureAvailability : public PageFixture {};

TEST_F(FeatureAvailability, OnlyBitZeroOfTheTouchpadMaskKeepsTheResetControls) {
  struct Case {
    uint32_t tp, ps;
    bool visible;
  };
  // The third mask has every bit set except bit zero, and the fourth case sets that bit only in
  // the other mask. Both must hide the controls, so neither a test for a nonzero mask nor one that
  // reads the wrong mask would pass.
  const Case cases[] = {{1, 0, true}, {0xFFFFFFFF, 0, true}, {0xFFFFFFFE, 0, false}, {0, 0xFFFFFFFF, false}};
  for (auto [tp, ps, visible] : cases) {
    TouchpadSettings = {};
    Construct();
    // The masks are set before FindTouchpad(), because the page asks for them once the device is
    // found.
    touchpad->SetUIFunctions(tp, ps);
    FindTouchpad();
    const auto expected = visible ? Visibility::Visible : Visibility::Collapsed;
    EXPECT_EQ(page->ResetDefaultsLabel->GetVisibility(), expected) << tp;
    EXPECT_EQ(page->ResetDefaultsButton->GetVisibility(), expected) << tp;
    EXPECT_EQ(TouchpadSettings.TPUISupportFunction, tp);
    EXPECT_EQ(TouchpadSettings.PSUITSupportFunction, ps);
    // Nothing else depends on the masks.
    EXPECT_TRUE(page->PalmRejectionSlider->IsEnabled());
    EXPECT_EQ(page->HeaderText->GetVisibility(), Visibility::Visible);
  }
}

// Only an answer decides: a failed read of the masks, first or repeated,
// leaves the reset controls as they were.
TEST_F(FeatureAvailability, AFailedAnswerLeavesTheResetControlsAsTheyWere) {
  // Both starting states are tried, since a failure that always hid or always showed the controls
  // would pass with just one of them.
  for (uint32_t functions : {1u, 0u}) {
    TouchpadSettings = {};
    uiFunctions = functions;
    Construct();
    FindTouchpad();
    const auto shown = functions ? Visibility::Visible : Visibility::Collapsed;
    ASSERT_EQ(page->ResetDefaultsButton->GetVisibility(), shown);
    // Clearing the journal here leaves out the changes made by the first, successful answer. From
    // now on any write to a Visibility property counts as a failure, even one that is later
    // undone.
    ui.journal->Clear();
    touchpad->FailCommand(InMemoryTouchpad::kGetUISupportFunction);
    page->OnBannerActionClick();
    watcher->ReportRemoved(kTouchpadId);
    watcher->ReportAdded(kTouchpadId);
    Pump();
    EXPECT_FALSE(ui.journal->Touched(Property::Visibility)) << functions;
    EXPECT_EQ(page->ResetDefaultsLabel->GetVisibility(), shown) << functions;
    // The next round uses the same touchpad and needs its first answer to succeed.
    touchpad->FailCommand(InMemoryTouchpad::kGetUISupportFunction, std::nullopt);
  }
}

TEST_F(FeatureAvailability, ACollapsedResetButtonCannotBeClicked) {
  uiFunctions = 0;
  ConstructAndShow();
  UserDrag(*page->PalmRejectionSlider, 7);
  Pump();
  // The button is enabled because the settings differ from the defaults, yet being collapsed is
  // enough to refuse the click.
  EXPECT_TRUE(page->ResetDefaultsButton->IsEnabled());
  EXPECT_FALSE(UserClick(*page->ResetDefaultsButton));
}

// The result is only equal or not equal, 0 or -1, and says nothing about direction: palm going
// down from 1 to 0 and the down range going up from 0 to 1 both give -1. On/off, the BIOS status
// and the carried fields must not count, or the button would offer a reset with no editable
// setting to restore.
TEST(CompareResult, ComparesTheSevenEditableFieldsOnly) {
  UserData defaults{.Palm_Level = 1, .STV_Level = 2, .SmartArea_Up_range = 500};
  struct Case {
    const char* what;
    void (*edit)(UserData&);
    int32_t result;
  };
  const Case cases[] = {
      {"equal", [](UserData&) {}, 0},
      {"on/off", [](UserData& d) { d.TPOnOff = !d.TPOnOff; }, 0},
      {"BIOS", [](UserData& d) { d.uBIOS_TP_Status = !d.uBIOS_TP_Status; }, 0},
      {"carried", [](UserData& d) { d.UserValue8 = 9; }, 0},
      {"palm", [](UserData& d) { d.Palm_Level = 0; }, -1},
      {"stv", [](UserData& d) { d.STV_Level = 0; }, -1},
      {"SmartArea", [](UserData& d) { d.SmartArea_Enable = true; }, -1},
      {"up", [](UserData& d) { d.SmartArea_Up_range = 0; }, -1},
      {"down", [](UserData& d) { d.SmartArea_Down_range = 1; }, -1},
      {"left", [](UserData& d) { d.SmartArea_Left_range = 1; }, -1},
      {"right", [](UserData& d) { d.SmartArea_Right_range = 1; }, -1},
  };
  for (const auto& c : cases) {
    // Each case edits a fresh copy, so exactly one field is responsible for its result.
    UserData current = defaults;
    c.edit(current);
    EXPECT_EQ(CompareResult(current, defaults), c.result) << c.what;
  }
}

class ResetButton : public PageFixture {};

TEST_F(ResetButton, StaysDisabledUntilTheDefaultsAreDecoded) {
  settings.palm = 4;  // differs from the default
  // Answers must be held before the touchpad is found; otherwise they would all arrive together
  // and the states in between could not be seen.
  touchpad->HoldAnswers(true);
  Construct();
  FindTouchpad();
  EXPECT_FALSE(page->ResetDefaultsButton->IsEnabled());  // found, nothing answered
  ASSERT_TRUE(touchpad->ReleaseAnswer(InMemoryTouchpad::kGetUserData));
  Pump();
  EXPECT_FALSE(page->ResetDefaultsButton->IsEnabled());  // settings shown, defaults unknown
  ASSERT_TRUE(touchpad->ReleaseAnswer(InMemoryTouchpad::kGetUIDefaults));
  Pump();
  EXPECT_TRUE(page->ResetDefaultsButton->IsEnabled());
}

// The reverse order of the test above. After the defaults alone, the zeroed Current already
// differs from them, and only the false BIOS status keeps the button disabled. The comparison
// therefore has to run again when the settings arrive.
TEST_F(ResetButton, IsRightWhicheverAnswerComesLast) {
  settings.palm = 4;
  touchpad->HoldAnswers(true);
  Construct();
  FindTouchpad();
  ASSERT_TRUE(touchpad->ReleaseAnswer(InMemoryTouchpad::kGetUIDefaults));
  Pump();
  EXPECT_FALSE(page->ResetDefaultsButton->IsEnabled());  // Current still all zero, BIOS false
  ASSERT_TRUE(touchpad->ReleaseAnswer(InMemoryTouchpad::kGetUserData));
  Pump();
  EXPECT_TRUE(page->ResetDefaultsButton->IsEnabled());
}

TEST_F(ResetButton, StaysDisabledForGoodWhenTheDefaultsRequestFails) {
  // Palm differs from its default, so it is the missing defaults and not equality that keep the
  // button disabled.
  settings.palm = 4;
  touchpad->FailOpenNumber(3);  // the defaults
  ConstructAndShow();
  EXPECT_FALSE(page->ResetDefaultsButton->IsEnabled());
  UserDrag(*page->PalmRejectionSlider, 8);
  Pump();
  EXPECT_FALSE(page->ResetDefaultsButton->IsEnabled());
  EXPECT_FALSE(UserClick(*page->ResetDefaultsButton));
}

TEST_F(ResetButton, FollowsEachWriteAndTheBiosStatus) {
  settings.palm = 1;
  settings.stv = 1;
  settings.smartArea = 0;
  settings.up = 500;
  settings.down = 1500;
  settings.left = 2500;
  settings.right = 0;
  ConstructAndShow();
  EXPECT_FALSE(page->ResetDefaultsButton->IsEnabled());  // equal to the defaults
  // Value 5 is level 4 against a default of 1. The button still waits for Pump(), because the
  // comparison follows the finished write and not the drag. Value 2 further down is level 1 again,
  // which disables it.
  UserDrag(*page->StvLevelSlider, 5);
  EXPECT_FALSE(page->ResetDefaultsButton->IsEnabled());  // only once the write is out
  Pump();
  EXPECT_TRUE(page->ResetDefaultsButton->IsEnabled());
  UserDrag(*page->StvLevelSlider, 2);
  Pump();
  EXPECT_FALSE(page->ResetDefaultsButton->IsEnabled());

  // These fields are changed behind the page's back, so ResetBtnControl() has to be called by
  // hand. The difference in the right range remains while the BIOS status turns false, which shows
  // that the status outweighs the comparison.
  TouchpadSettings.Current.SmartArea_Right_range = 7;
  page->ResetBtnControl();
  EXPECT_TRUE(page->ResetDefaultsButton->IsEnabled());
  TouchpadSettings.Current.uBIOS_TP_Status = false;
  page->ResetBtnControl();
  EXPECT_FALSE(page->ResetDefaultsButton->IsEnabled());
}

TEST_F(ResetButton, AFailedWriteRunsNoComparison) {
  ConstructAndShow();
  touchpad->FailOpen();
  UserDrag(*page->PalmRejectionSlider, 9);
  // The journal is cleared between the drag and Pump(), so it records only what happens once the
  // write is tried and fails.
  ui.journal->Clear();
  Pump();
  EXPECT_FALSE(ui.journal->Touched(Property::IsEnabled));
}

class Reset : public PageFixture {
 protected:
  // Every editable field differs from its default, so a field the reset forgets shows up. A failed
  // ASSERT here keeps the test body from running on a page whose button cannot be clicked.
  void SetUp() override {
    settings = {.onOff = 1, .palm = 4, .stv = 5, .smartArea = 1, .up = 1000, .down = 1000, .left = 1000, .right = 1000};
    defaults = {.onOff = 1, .palm = 1, .stv = 2, .smartArea = 0, .up = 500, .down = 1500, .left = 2500, .right = 0};
    ConstructAndShow();
    ASSERT_TRUE(page->ResetDefaultsButton->IsEnabled());
  }
};

TEST_F(Reset, RestoresTheDefaultsAndSendsThemInOneWrite) {
  // The flag is not an editable field, so only a copy of the whole structure makes Current equal
  // to Defaults below.
  TouchpadSettings.Defaults.UserFlag13 = true;  // carried fields come along
  ASSERT_TRUE(UserClick(*page->ResetDefaultsButton));
  EXPECT_FALSE(page->ResetDefaultsButton->IsEnabled());
  EXPECT_EQ(TouchpadSettings.Current, TouchpadSettings.Defaults);
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 2);
  EXPECT_EQ(page->StvLevelSlider->Value(), 3);
  EXPECT_FALSE(page->SmartAreaToggle->IsOn());
  EXPECT_EQ(page->SmartAreaCanvas->Opacity(), 0.4);
  // Ranges are ten-thousandths of the 400 by 200 canvas. Left 2500 gives 400 * 0.25 = 100 and up
  // 500 gives 200 * 0.05 = 10. With right 0 the width is 400 - 100 - 0 = 300, and with down 1500
  // the height is 200 - 10 - 30 = 160.
  EXPECT_EQ(page->SmartAreaRect->CanvasLeft(), 100);
  EXPECT_EQ(page->SmartAreaRect->CanvasTop(), 10);
  EXPECT_EQ(page->SmartAreaRect->Width(), 300);
  EXPECT_EQ(page->SmartAreaRect->Height(), 160);
  Pump();
  // Palm, STV and the switch each changed, but only the reset writes.
  const SentSettings restored{1, 1, 2, 0, 500, 1500, 2500, 0};
  EXPECT_EQ(Writes(), (std::vector<SentSettings>{restored}));
  EXPECT_FALSE(page->ResetDefaultsButton->IsEnabled());
  // The page has to be ready again after a reset, since the sliders' handlers ignore edits while
  // it is not.
  EXPECT_TRUE(TouchpadSettings.PageReady);
}

TEST_F(Reset, ControlsThatAlreadyShowTheDefaultSendNothingOfTheirOwn) {
  // Value 2 is level 1, the default. Pumping and clearing first removes this drag's own write from
  // the count.
  UserDrag(*page->PalmRejectionSlider, 2);  // palm back to its default
  Pump();
  ClearRequests();
  UserClick(*page->ResetDefaultsButton);
  Pump();
  EXPECT_EQ(Writes().size(), 1u);
}

TEST_F(Reset, ADefaultOfTouchpadOffDisablesTheSettingControls) {
  TouchpadSettings.Defaults.TPOnOff = false;
  TouchpadSettings.Defaults.SmartArea_Enable = true;
  UserClick(*page->ResetDefaultsButton);
  EXPECT_FALSE(page->PalmRejectionSlider->IsEnabled());
  EXPECT_FALSE(page->StvLevelSlider->IsEnabled());
  EXPECT_FALSE(page->SmartAreaToggle->IsEnabled());
  EXPECT_TRUE(page->SmartAreaToggle->IsOn());
  // The canvas stays dimmed although the smart area is on, because a touchpad that is off takes
  // precedence.
  EXPECT_EQ(page->SmartAreaCanvas->Opacity(), 0.4);
}

TEST_F(Reset, ADefaultBiosLockLeavesTheControlsAsTheyWere) {
  TouchpadSettings.Defaults.uBIOS_TP_Status = false;
  TouchpadSettings.Defaults.SmartArea_Enable = true;
  // The on/off default is false here as well, yet the sliders stay enabled, unlike in the test
  // above. With the BIOS status false, the step that would disable them is not applied.
  TouchpadSettings.Defaults.TPOnOff = false;
  UserClick(*page->ResetDefaultsButton);
  EXPECT_TRUE(page->PalmRejectionSlider->IsEnabled());
  EXPECT_EQ(page->SmartAreaCanvas->Opacity(), 1.0);  // left as the toggle's handler set it
  Pump();
  EXPECT_FALSE(page->ResetDefaultsButton->IsEnabled());
}

}  // namespace
}  // namespace OrvaneTouchpad
