#include "page_fixture.h"

namespace OrvaneTouchpad {
namespace {

using platform::headless::UserClick;
using platform::headless::UserDrag;
using platform::headless::UserToggle;

class Edits : public PageFixture {
 protected:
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
  const Case cases[] = {{3, 2}, {2.7, 1}, {0.5, 0}, {0, -1}};
  TouchpadSettings.Current.STV_Level = 7;  // away from every case
  page->StvLevelSlider->SetValue(8);
  page->PalmRejectionSlider->SetValue(9);
  Pump();
  for (auto [value, level] : cases) {
    ClearRequests();
    ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, value));
    Pump();
    EXPECT_EQ(TouchpadSettings.Current.Palm_Level, level) << value;
    EXPECT_EQ(Writes(), (std::vector<SentSettings>{{1, level, 7, 1, 500, 1500, 2500, 0}})) << value;
  }
  for (auto [value, level] : cases) {
    ClearRequests();
    ASSERT_TRUE(UserDrag(*page->StvLevelSlider, value));
    Pump();
    EXPECT_EQ(TouchpadSettings.Current.STV_Level, level) << value;
    EXPECT_EQ(Writes(), (std::vector<SentSettings>{{1, -1, level, 1, 500, 1500, 2500, 0}})) << value;
  }
}

TEST_F(Edits, ASliderDraggedAcrossValuesSendsAWritePerValueEachWithTheLatest) {
  for (double value : {4.0, 5.0, 6.0}) UserDrag(*page->PalmRejectionSlider, value);
  Pump();
  const SentSettings latest{1, 5, 3, 1, 500, 1500, 2500, 0};
  EXPECT_EQ(Writes(), (std::vector<SentSettings>{latest, latest, latest}));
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
  UserDrag(*page->PalmRejectionSlider, 7);
  UserDrag(*page->StvLevelSlider, 8);
  EXPECT_EQ(TouchpadSettings.Current.Palm_Level, 2);
  EXPECT_EQ(TouchpadSettings.Current.STV_Level, 3);
  UserToggle(*page->SmartAreaToggle);
  EXPECT_EQ(TouchpadSettings.Current.STV_Level, 7);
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

TEST_F(Edits, TheDeviceCommandGoesOutWhenReadyOrInTheBiosLock) {
  struct Case {
    bool pageReady, deviceFound, bios, sent;
  };
  const Case cases[] = {
      {true, true, true, true},
      {false, true, false, true},  // BIOS lock
      {false, true, true, false},  // read failed
      {false, false, false, false},
  };
  for (auto c : cases) {
    ClearRequests();
    TouchpadSettings.PageReady = c.pageReady;
    TouchpadSettings.DeviceFound = c.deviceFound;
    TouchpadSettings.Current.uBIOS_TP_Status = c.bios;
    page->OnDeviceCommandClick();
    Pump();
    EXPECT_EQ(Commands(), c.sent ? std::vector<uint8_t>{0x3A} : std::vector<uint8_t>{})
        << c.pageReady << c.deviceFound << c.bios;
  }
}

TEST_F(Edits, TheDeviceCommandWorksThroughTheBiosLock) {
  settings.bios = 0;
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
  registry->Remove(kTouchpadId);
  UserDrag(*page->PalmRejectionSlider, 6);
  Pump();
  EXPECT_EQ(TouchpadSettings.Current.Palm_Level, 5);
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 6);
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
}  // namespace OrvaneTouchpad
