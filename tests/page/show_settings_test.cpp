/*
 * Follows touchpad values to what the page's controls show: opacities, enabled states, slider
 * positions, the toggle and the rectangle. Tests set the fixture's settings, let the page find the
 * touchpad and compare the elements with those values; one changes TouchpadSettings itself and
 * calls ShowSettings again. The write log is checked alongside, because showing moves the same
 * controls a user moves and must not be taken for an edit.
 */
#include "page/page_opacity.h"
#include "page_fixture.h"

namespace OrvaneTouchpad {
namespace {

class ShowSettings : public PageFixture {};

TEST_F(ShowSettings, EachPageStateShowsItsControls) {
  struct Case {
    const char* state;
    int32_t onOff, smartArea, bios;
    double captions, links, canvas;
    bool settingControls, pageReady;
  };
  // Switched off and locked differ: off keeps the captions bright and the page ready, while the
  // lock dims the captions and leaves PageReady false. The canvas is at 1.0 only in the row where
  // touchpad, SmartArea and BIOS value are all 1.
  const Case cases[] = {
      {"touchpad on, SmartArea on", 1, 1, 1, 1.0, 1.0, 1.0, true, true},
      {"touchpad on, SmartArea off", 1, 0, 1, 1.0, 1.0, 0.4, true, true},
      {"touchpad off", 0, 1, 1, 1.0, 1.0, 0.4, false, true},
      {"BIOS lock", 1, 1, 0, 0.4, 1.0, 0.4, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    // The global outlives the page of the round before, so PageReady and the old values would
    // otherwise carry over into the next row.
    TouchpadSettings = {};
    settings.onOff = c.onOff;
    settings.smartArea = c.smartArea;
    settings.bios = c.bios;
    Construct();
    FindTouchpad();
    for (auto* caption : {static_cast<platform::ui::UIElement*>(page->HeaderText.get()),
                          static_cast<platform::ui::UIElement*>(page->PalmRejectionLabel.get()),
                          static_cast<platform::ui::UIElement*>(page->StvLevelLabel.get()),
                          static_cast<platform::ui::UIElement*>(page->SmartAreaLabel.get()),
                          static_cast<platform::ui::UIElement*>(page->ResetDefaultsLabel.get())}) {
      EXPECT_EQ(caption->Opacity(), c.captions);
    }
    EXPECT_EQ(page->LinksHeaderText->Opacity(), c.links);
    EXPECT_EQ(page->SmartAreaCanvas->Opacity(), c.canvas);
    EXPECT_EQ(page->PalmRejectionSlider->IsEnabled(), c.settingControls);
    EXPECT_EQ(page->StvLevelSlider->IsEnabled(), c.settingControls);
    EXPECT_EQ(page->SmartAreaToggle->IsEnabled(), c.settingControls);
    EXPECT_TRUE(page->SystemSettingsButton->IsEnabled());
    EXPECT_TRUE(page->DeviceCommandButton->IsEnabled());
    EXPECT_EQ(page->SmartAreaToggle->IsOn(), c.smartArea != 0);
    EXPECT_EQ(TouchpadSettings.PageReady, c.pageReady);
  }
}

TEST_F(ShowSettings, TheBiosLockDimsAndDisablesInOrder) {
  settings.bios = 0;
  Construct();
  watcher->ReportAdded(kTouchpadId);
  // One step is run and the journal emptied after it, so the dimming done at construction is not
  // mistaken for the lock's. Dimming is then compared in exact order, disabling without regard to
  // order.
  ui.dispatcher->RunOne();
  ui.journal->Clear();
  Pump();
  auto dimmed = ui.journal->ElementsSet(Property::Opacity, "0.4");
  EXPECT_THAT(dimmed, ::testing::ElementsAre("HeaderText", "StvLevelLabel", "PalmRejectionLabel", "SmartAreaCanvas",
                                             "SmartAreaLabel", "ResetDefaultsLabel"));
  auto disabled = ui.journal->ElementsSet(Property::IsEnabled, "false");
  EXPECT_THAT(disabled, ::testing::IsSupersetOf(
                            {"PalmRejectionSlider", "StvLevelSlider", "SmartAreaToggle", "ResetDefaultsButton"}));
  EXPECT_FALSE(page->ResetDefaultsButton->IsEnabled());
}

TEST_F(ShowSettings, SlidersShowLevelPlusOneAndTheRectangleTheMargins) {
  settings.palm = 4;
  settings.stv = 0;
  settings.up = 500;
  settings.down = 1500;
  settings.left = 2500;
  settings.right = 0;
  Construct();
  FindTouchpad();
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 5);
  EXPECT_EQ(page->StvLevelSlider->Value(), 1);
  // The canvas is 400 by 200 for 10000 units a side: left 2500 is 100, up 500 is 10, width 400 *
  // (1 - 0.25) is 300 and height 200 * (1 - 0.05 - 0.15) is 160.
  EXPECT_EQ(page->SmartAreaRect->CanvasLeft(), 100);
  EXPECT_EQ(page->SmartAreaRect->CanvasTop(), 10);
  EXPECT_EQ(page->SmartAreaRect->Width(), 300);
  EXPECT_EQ(page->SmartAreaRect->Height(), 160);
}

TEST_F(ShowSettings, TheFirstShowingSendsNothingButCopiesTheStvSliderOnAToggle) {
  settings.palm = 2;
  settings.stv = 3;
  settings.smartArea = 1;
  Construct();
  FindTouchpad();
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(TouchpadSettings.Current.STV_Level, 3);
}

TEST_F(ShowSettings, MarginsOfTheWholePadGiveAnEmptyRectangleAndThePageStaysUsable) {
  settings.up = 6000;
  settings.down = 4000;
  settings.left = 9000;
  // Up and down add up to exactly 10000, which leaves height 0. Left and right add up to more than
  // an int32 can hold, and the width still has to come out as 0, not negative.
  settings.right = 2147483647;
  Construct();
  FindTouchpad();
  EXPECT_EQ(page->SmartAreaRect->Width(), 0);
  EXPECT_EQ(page->SmartAreaRect->Height(), 0);
  EXPECT_TRUE(TouchpadSettings.PageReady);
  ClearRequests();
  EXPECT_TRUE(platform::headless::UserDrag(*page->PalmRejectionSlider, 3));
  Pump();
  EXPECT_EQ(Writes().size(), 1u);
}

TEST_F(ShowSettings, AFailedReadLeavesTheSettingControlsInsensitive) {
  touchpad->FailOpenNumber(2);  // the settings read
  Construct();
  FindTouchpad();
  EXPECT_FALSE(TouchpadSettings.PageReady);
  EXPECT_FALSE(page->PalmRejectionSlider->IsEnabled());
  EXPECT_EQ(page->HeaderText->Opacity(), 0.4);
  EXPECT_FALSE(page->ResetDefaultsButton->IsEnabled());
  ClearRequests();
  EXPECT_FALSE(platform::headless::UserDrag(*page->PalmRejectionSlider, 4));
  EXPECT_FALSE(platform::headless::UserToggle(*page->SmartAreaToggle));
  Pump();
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(TouchpadSettings.Current.Palm_Level, 0);
}

TEST_F(ShowSettings, ALaterShowingSendsNothingBackAndLeavesThePageReady) {
  ConstructAndShow();
  ClearRequests();
  TouchpadSettings.Current.Palm_Level = 3;  // as a second answer would bring
  TouchpadSettings.Current.SmartArea_Enable = false;
  // This moves the palm slider from 1 to 4 and flips the toggle from code, and neither may come
  // back as a write.
  page->ShowSettings();
  Pump();
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 4);
  EXPECT_FALSE(page->SmartAreaToggle->IsOn());
  EXPECT_TRUE(TouchpadSettings.PageReady);
}

TEST_F(ShowSettings, LevelsBeyondTheRangeShowAtTheNearerEndAndAreWrittenOnlyWithAnEdit) {
  settings.palm = 9;
  settings.stv = -2;
  ConstructAndShow();
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 5);
  EXPECT_EQ(page->StvLevelSlider->Value(), 1);
  EXPECT_TRUE(Writes().empty());
  // The next edit sends what the sliders show, which the touchpad accepts.
  ASSERT_TRUE(platform::headless::UserToggle(*page->SmartAreaToggle));
  Pump();
  ASSERT_EQ(Writes().size(), 1u);
  // The sliders stand at 5 and 1, so 4 and 0 go out in place of the 9 and -2 that were read.
  EXPECT_EQ(Writes()[0].palm, 4);
  EXPECT_EQ(Writes()[0].stv, 0);
}

}  // namespace
}  // namespace OrvaneTouchpad
