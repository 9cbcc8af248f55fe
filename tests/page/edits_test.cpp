/*
 * Drives the page's controls as a user would and checks what reaches the touchpad. Each test
 * starts from a page that already shows known settings, makes its edits, lets Pump() run the
 * queued work and then compares the recorded writes or commands. Current takes an edit at once
 * while the write goes out later, so checks on writes have to follow a Pump(). Some tests set
 * PageReady or the BIOS status by hand to reach states the controls alone would not produce.
 */
#include "page_fixture.h"

namespace OrvaneTouchpad {
namespace {

using platform::headless::UserClick;
using platform::headless::UserDrag;
using platform::headless::UserToggle;

class Edits : public PageFixture {
 protected:
  // The settings must be filled in before ConstructAndShow(), which reads them into the page. The
  // four ranges all differ, so a write that swaps two of them is noticed. Expected writes list
  // on/off, palm, stv, smart area, up, down, left and right.
  void SetUp() override {
    settings = {.onOff = 1, .palm = 2, .stv = 3, .smartArea = 1, .up = 500, .down = 1500, .left = 2500, .right = 0};
    ConstructAndShow();
  }
};

TEST_F(Edits, SliderValuesBecomeLevelsAndEachChangeSendsOneWrite) {
  struct Case {
    double value;
    int32_t level;
  };
  // The sliders run from 1 to 5; values between the steps truncate.
  const Case cases[] = {{3, 2}, {2.7, 1}, {4.9, 3}, {1.5, 0}, {1, 0}};
  // Palm starts at level 2, which the slider shows as 3, so the first case would be no change.
  // Moving both sliders to 5 first makes every case a real one and leaves stv at level 4 for the
  // palm writes.
  page->StvLevelSlider->SetValue(5);
  page->PalmRejectionSlider->SetValue(5);
  Pump();
  // The level is the whole part of the value less one: 2.7 gives 2 - 1 = 1. The last two cases
  // both give level 0, yet the move from 1.5 to 1 still sends its write, because the slider's
  // value changed.
  for (auto [value, level] : cases) {
    ClearRequests();
    ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, value));
    Pump();
    EXPECT_EQ(TouchpadSettings.Current.Palm_Level, level) << value;
    EXPECT_EQ(Writes(), (std::vector<SentSettings>{{1, level, 4, 1, 500, 1500, 2500, 0}})) << value;
  }
  // Palm stays at level 0 from the last case above, hence the 0 in these writes.
  for (auto [value, level] : cases) {
    ClearRequests();
    ASSERT_TRUE(UserDrag(*page->StvLevelSlider, value));
    Pump();
    EXPECT_EQ(TouchpadSettings.Current.STV_Level, level) << value;
    EXPECT_EQ(Writes(), (std::vector<SentSettings>{{1, 0, level, 1, 500, 1500, 2500, 0}})) << value;
  }
}

TEST_F(Edits, ASliderDraggedAcrossValuesSendsAWritePerValueEachWithTheLatest) {
  for (double value : {4.0, 5.0, 2.0}) UserDrag(*page->PalmRejectionSlider, value);
  Pump();
  const SentSettings latest{1, 1, 3, 1, 500, 1500, 2500, 0};
  EXPECT_EQ(Writes(), (std::vector<SentSettings>{latest, latest, latest}));
}

TEST_F(Edits, ADragBeyondTheEndsStopsAtTheEnd) {
  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 9));
  ASSERT_TRUE(UserDrag(*page->StvLevelSlider, -3));
  Pump();
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 5);
  EXPECT_EQ(page->StvLevelSlider->Value(), 1);
  // The sliders stop at 5 and 1, which become levels 4 and 0.
  EXPECT_EQ(Writes().back(), (SentSettings{1, 4, 0, 1, 500, 1500, 2500, 0}));
}

TEST_F(Edits, TheSmartAreaSwitchSendsItsStateAndDimsTheCanvas) {
  ASSERT_TRUE(UserToggle(*page->SmartAreaToggle));
  Pump();
  EXPECT_EQ(page->SmartAreaCanvas->Opacity(), 0.4);
  ASSERT_TRUE(UserToggle(*page->SmartAreaToggle));
  Pump();
  EXPECT_EQ(page->SmartAreaCanvas->Opacity(), 1.0);
  EXPECT_EQ(Writes(), (std::vector<SentSettings>{{1, 2, 3, 0, 500, 1500, 2500, 0}, {1, 2, 3, 1, 500, 1500, 2500, 0}}));
}

TEST_F(Edits, WithThePageNotReadyOnlyTheToggleCopiesTheStvSlider) {
  TouchpadSettings.PageReady = false;
  UserDrag(*page->PalmRejectionSlider, 5);
  UserDrag(*page->StvLevelSlider, 2);
  EXPECT_EQ(TouchpadSettings.Current.Palm_Level, 2);
  EXPECT_EQ(TouchpadSettings.Current.STV_Level, 3);
  // With the page not ready the slider handlers leave Current alone, but the toggle's handler
  // still takes the stv slider's 2 as level 1. The smart area flag itself keeps its old value.
  UserToggle(*page->SmartAreaToggle);
  EXPECT_EQ(TouchpadSettings.Current.STV_Level, 1);
  EXPECT_TRUE(TouchpadSettings.Current.SmartArea_Enable);
  Pump();
  EXPECT_TRUE(Writes().empty());
}

TEST_F(Edits, TheSystemSettingsButtonOpensTheTouchpadSettingsWhateverTheState) {
  for (bool ready : {true, false}) {
    TouchpadSettings.PageReady = ready;
    ASSERT_TRUE(UserClick(*page->SystemSettingsButton));
  }
  EXPECT_EQ(ui.launcher->Launched(),
            (std::vector<platform::ui::Uri>(2, platform::ui::Uri("ms-settings:devices-touchpad"))));
  Pump();
  EXPECT_TRUE(touchpad->Requests().empty());
}

// The command needs no settings: only the touchpad's presence counts.
TEST_F(Edits, TheDeviceCommandGoesOutWhileTheTouchpadIsThere) {
  struct Case {
    bool pageReady, bios;
  };
  const Case cases[] = {{true, true}, {false, false}, {false, true}};
  for (auto c : cases) {
    ClearRequests();
    TouchpadSettings.PageReady = c.pageReady;
    TouchpadSettings.Current.uBIOS_TP_Status = c.bios;
    // The handler is called directly, so the button's enabled state plays no part. After the
    // removal below, it is therefore the handler's own path that must send nothing.
    page->OnDeviceCommandClick();
    Pump();
    EXPECT_EQ(Commands(), std::vector<uint8_t>{0x3A}) << c.pageReady << c.bios;
  }
  watcher->ReportRemoved(kTouchpadId);
  Pump();
  ClearRequests();
  page->OnDeviceCommandClick();
  Pump();
  EXPECT_TRUE(Commands().empty());
}

TEST_F(Edits, TheDeviceCommandWorksThroughTheBiosLock) {
  settings.bios = 0;
  // SetUp has already shown a page without the lock, so the global settings are cleared and a
  // second page is built that reads the locked status from the start.
  TouchpadSettings = {};
  Construct();
  FindTouchpad();
  ClearRequests();
  EXPECT_FALSE(UserDrag(*page->PalmRejectionSlider, 4));
  ASSERT_TRUE(UserClick(*page->DeviceCommandButton));
  Pump();
  EXPECT_EQ(Commands(), std::vector<uint8_t>{0x3A});
}

TEST_F(Edits, AWriteToARemovedTouchpadKeepsTheEditQuietly) {
  // The device leaves the registry but no removal is reported to the watcher, so the page still
  // accepts the drag and only the sending fails.
  registry->Remove(kTouchpadId);
  UserDrag(*page->PalmRejectionSlider, 5);
  Pump();
  EXPECT_EQ(TouchpadSettings.Current.Palm_Level, 4);
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 5);
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
}  // namespace OrvaneTouchpad
