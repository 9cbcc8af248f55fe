#include "device/touchpad_settings.h"
#include "page/main_page.h"
#include "page/page_opacity.h"
#include "page/slider_level.h"
#include "protocol/touchpad_values.h"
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
  lastRead_ = TouchpadSettings.Current;
  // The edits waiting for this read go on top of it, and stay on the controls.
  if (answering_ != 0 && answering_ == cycleRead_) pending_.ApplyTo(TouchpadSettings.Current);
  ShowCurrent();
}

void MainPage::ShowCurrent() {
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
  ShowSmartAreaSwitch(true);
  PlaceSmartAreaFromCurrent();
  if (!settingsShown_) ShowValues();
  TouchpadSettings.PageReady = true;
  biosLockShown_ = !current.uBIOS_TP_Status;
  if (biosLockShown_) LockForBios();
  // The button is right as soon as both answers are in, whichever came last.
  ResetBtnControl();
  settingsShown_ = true;
  // A state keeps the moment it began, so an older failure does not hide it
  // and it does not hide a newer one.
  auto keepSince = [this](std::optional<uint64_t>& since, bool holds) {
    if (!holds)
      since.reset();
    else if (!since)
      since = ++causeClock_;
  };
  keepSince(causes_.biosLocked, biosLockShown_);
  keepSince(causes_.touchpadOff, !current.TPOnOff);
  NoteOutOfRange();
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

namespace {
enum OutOfRange : uint32_t { kPalm = 1, kStv = 2, kMargins = 4 };

bool LevelShownAsIs(int32_t level) {
  return level >= touchpad_protocol::kLowestLevel && level <= touchpad_protocol::kHighestLevel;
}

bool MarginsShownAsIs(const UserData& d) {
  const int32_t pad = touchpad_protocol::kMarginScale;
  for (int32_t margin :
       {d.SmartArea_Up_range, d.SmartArea_Down_range, d.SmartArea_Left_range, d.SmartArea_Right_range}) {
    if (margin < 0 || margin > pad) return false;
  }
  return int64_t{d.SmartArea_Up_range} + d.SmartArea_Down_range <= pad &&
         int64_t{d.SmartArea_Left_range} + d.SmartArea_Right_range <= pad;
}
}  // namespace

// A level beyond a slider's ends shows at the nearer end, a margin beyond the
// pad at the pad's edge; the value itself stays as read and is written back
// unchanged unless the user edits it. A notice says so once for each new
// set of such values; the user's next action dismisses it.
void MainPage::NoteOutOfRange() {
  const UserData& current = TouchpadSettings.Current;
  uint32_t outside = 0;
  if (!LevelShownAsIs(current.Palm_Level)) outside |= kPalm;
  if (!LevelShownAsIs(current.STV_Level)) outside |= kStv;
  if (!MarginsShownAsIs(current)) outside |= kMargins;
  if (outside == 0)
    causes_.valueOutOfRange = false;
  else if (outside != outOfRangeNoticed_)
    causes_.valueOutOfRange = true;
  outOfRangeNoticed_ = outside;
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
  const UserData current = WithMarginsOnPad(TouchpadSettings.Current);
  const SmartAreaMargins margins{.up = current.SmartArea_Up_range,
                                 .down = current.SmartArea_Down_range,
                                 .left = current.SmartArea_Left_range,
                                 .right = current.SmartArea_Right_range};
  PlaceSmartAreaRect(*SmartAreaRect, margins);
  DescribeSmartArea(margins);
}

}  // namespace OrvaneTouchpad
