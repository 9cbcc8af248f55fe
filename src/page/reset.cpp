#include "page/reset.h"

#include <utility>

#include "device/requests.h"
#include "page/main_page.h"
#include "page/page_opacity.h"

namespace OrvaneTouchpad {

int32_t CompareResult(const UserData& current, const UserData& defaults) {
  const bool equal = current.Palm_Level == defaults.Palm_Level && current.STV_Level == defaults.STV_Level &&
                     current.SmartArea_Enable == defaults.SmartArea_Enable &&
                     current.SmartArea_Up_range == defaults.SmartArea_Up_range &&
                     current.SmartArea_Down_range == defaults.SmartArea_Down_range &&
                     current.SmartArea_Left_range == defaults.SmartArea_Left_range &&
                     current.SmartArea_Right_range == defaults.SmartArea_Right_range;
  return equal ? 0 : -1;
}

void MainPage::ResetBtnControl() {
  const int32_t result = CompareResult(TouchpadSettings.Current, TouchpadSettings.Defaults);
  // Without decoded defaults a reset would send construction zeros; without
  // the touchpad it would go nowhere.
  if (!present_ || !defaultsDecoded_ || !TouchpadSettings.Current.uBIOS_TP_Status) {
    ResetDefaultsButton->SetIsEnabled(false);
  } else {
    ResetDefaultsButton->SetIsEnabled(result == -1);
  }
}

void MainPage::DefaultsDecoded() {
  // Defaults of a touchpad that has gone since are read again when one comes.
  if (!present_) return;
  defaultsDecoded_ = true;
  ResetBtnControl();
}

void MainPage::OnResetDefaultsClick() {
  ResetDefaultsButton->SetIsEnabled(false);
  // The defaults carry the on/off state too: a touchpad that was off is
  // switched on, and the confirmation says so.
  resetSwitchesOn_ = !TouchpadSettings.Current.TPOnOff && TouchpadSettings.Defaults.TPOnOff;
  TouchpadSettings.Current = TouchpadSettings.Defaults;
  // Shown as an answer is, by the same rules and without an edit's write per
  // control; then one write of what is shown.
  const bool ready = std::exchange(TouchpadSettings.PageReady, false);
  if (TouchpadSettings.Current.uBIOS_TP_Status) ShowTouchpadOnOff();
  ShowLevels();
  KeepShownLevels();
  ShowSmartAreaSwitch(TouchpadSettings.Current.uBIOS_TP_Status);
  PlaceSmartAreaFromCurrent();
  TouchpadSettings.PageReady = ready;
  const uint64_t before = nextTicket_;
  RequestWriteSettings(Self());
  resetWrite_ = nextTicket_ != before ? lastWriteStarted_ : 0;
}

}  // namespace OrvaneTouchpad
