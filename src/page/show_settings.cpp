#include "device/touchpad_settings.h"
#include "page/main_page.h"
#include "page/page_opacity.h"
#include "page/slider_level.h"
#include "smartarea/geometry.h"

namespace OrvaneTouchpad {

void MainPage::EnablePageControls() {
  SetCaptionsOpacity(NormalOpacity);
  SetControlsEnabled(true);
  // Until the defaults are known a reset would send construction zeros.
  if (!defaultsDecoded_) ResetDefaultsButton->SetIsEnabled(false);
}

void MainPage::ShowSettings() {
  // An answer from a touchpad that has gone since is not shown.
  if (!present_) return;
  const UserData& current = TouchpadSettings.Current;
  // Every showing is like the first: the value changes below write nothing
  // back, so an outside change is shown rather than undone.
  TouchpadSettings.PageReady = false;
  if (!settingsShown_) {
    EnablePageControls();
  } else if (biosLockShown_ && current.uBIOS_TP_Status) {
    // Unlocked since the last answer: the captions come back.
    SetCaptionsOpacity(NormalOpacity);
  }
  ShowTouchpadOnOff();
  ShowLevels();
  KeepShownLevels();
  ShowSmartAreaSwitch(true);
  PlaceSmartAreaFromCurrent();
  TouchpadSettings.PageReady = true;
  biosLockShown_ = !current.uBIOS_TP_Status;
  if (biosLockShown_) LockForBios();
  // The button is right as soon as both answers are in, whichever came last.
  ResetBtnControl();
  settingsShown_ = true;
  causes_.biosLocked = biosLockShown_;
  causes_.touchpadOff = !current.TPOnOff;
  // The lock is why the touchpad refused the change.
  if (biosLockShown_) latestEnds_[TouchpadCommand::SetUserData].failure.reset();
  UpdateBanner();
}

// The BIOS forbids edits: only the links and the device command stay usable.
void MainPage::LockForBios() {
  for (auto* element : {static_cast<platform::ui::UIElement*>(HeaderText.get()),
                        static_cast<platform::ui::UIElement*>(StvLevelLabel.get()),
                        static_cast<platform::ui::UIElement*>(PalmRejectionLabel.get()),
                        static_cast<platform::ui::UIElement*>(SmartAreaCanvas.get()),
                        static_cast<platform::ui::UIElement*>(SmartAreaLabel.get()),
                        static_cast<platform::ui::UIElement*>(ResetDefaultsLabel.get())}) {
    element->SetOpacity(DimmedOpacity);
  }
  PalmRejectionSlider->SetIsEnabled(false);
  StvLevelSlider->SetIsEnabled(false);
  SmartAreaToggle->SetIsEnabled(false);
  ResetDefaultsButton->SetIsEnabled(false);
  TouchpadSettings.PageReady = false;
}

// The setting controls follow the touchpad's on/off state.
void MainPage::ShowTouchpadOnOff() {
  const bool on = TouchpadSettings.Current.TPOnOff;
  PalmRejectionSlider->SetIsEnabled(on);
  StvLevelSlider->SetIsEnabled(on);
  SmartAreaToggle->SetIsEnabled(on);
  SmartAreaCanvas->SetOpacity(on ? NormalOpacity : DimmedOpacity);
}

void MainPage::ShowLevels() {
  PalmRejectionSlider->SetValue(SliderValueFromLevel(TouchpadSettings.Current.Palm_Level));
  StvLevelSlider->SetValue(SliderValueFromLevel(TouchpadSettings.Current.STV_Level));
}

// A level beyond a slider's ends shows at the nearer end, and that end is what
// a later write sends: the touchpad refuses levels it does not know.
void MainPage::KeepShownLevels() {
  TouchpadSettings.Current.Palm_Level = LevelFromSliderValue(PalmRejectionSlider->Value());
  TouchpadSettings.Current.STV_Level = LevelFromSliderValue(StvLevelSlider->Value());
}

// The pad's picture is drawn in full only while the SmartArea is on and the
// touchpad too; a caller may leave the opacity of a switched-on area alone.
void MainPage::ShowSmartAreaSwitch(bool canvasFollowsTouchpad) {
  const UserData& current = TouchpadSettings.Current;
  if (current.SmartArea_Enable) {
    SmartAreaToggle->SetIsOn(true);
    if (canvasFollowsTouchpad) SmartAreaCanvas->SetOpacity(current.TPOnOff ? NormalOpacity : DimmedOpacity);
  } else {
    SmartAreaToggle->SetIsOn(false);
    SmartAreaCanvas->SetOpacity(DimmedOpacity);
  }
}

void MainPage::PlaceSmartAreaFromCurrent() {
  const UserData& current = TouchpadSettings.Current;
  const SmartAreaMargins margins{.up = current.SmartArea_Up_range,
                                 .down = current.SmartArea_Down_range,
                                 .left = current.SmartArea_Left_range,
                                 .right = current.SmartArea_Right_range};
  PlaceSmartAreaRect(*SmartAreaRect, margins);
  DescribeSmartArea(margins);
}

}  // namespace OrvaneTouchpad
