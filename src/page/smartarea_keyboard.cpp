#include "device/requests.h"
#include "device/touchpad_settings.h"
#include "page/main_page.h"
#include "page/smartarea_guards.h"
#include "smartarea/geometry.h"
#include "smartarea/keyboard.h"

namespace OrvaneTouchpad {

namespace {
SmartAreaMargins CurrentMargins() {
  const UserData& current = TouchpadSettings.Current;
  return {.up = current.SmartArea_Up_range,
          .down = current.SmartArea_Down_range,
          .left = current.SmartArea_Left_range,
          .right = current.SmartArea_Right_range};
}
}  // namespace

// A key that changes the rectangle commits it at once, as a pointer release
// does: one write per press or repeat.
void MainPage::OnCanvasKeyDown(platform::ui::KeyRoutedEventArgs& args) {
  const auto step = SmartAreaKeyStepFor(args);
  if (!step) return;
  // Ours even when refused, so an arrow never moves the focus away instead.
  args.handled = true;
  if (!SmartAreaEditAllowed()) return;
  const SmartAreaMargins before = CurrentMargins();
  const SmartAreaMargins after = ApplyKeyStep(before, *step);
  if (after == before) return;
  UserData& current = TouchpadSettings.Current;
  current.SmartArea_Up_range = after.up;
  current.SmartArea_Down_range = after.down;
  current.SmartArea_Left_range = after.left;
  current.SmartArea_Right_range = after.right;
  PlaceSmartAreaRect(*SmartAreaRect, after);
  DescribeSmartArea(after);
  RequestWriteSettings(Self());
}

void MainPage::DescribeSmartArea(const SmartAreaMargins& m) {
  SmartAreaCanvas->SetDescribedArea({.acrossFrom = m.left / 100.0,
                                     .acrossTo = 100 - m.right / 100.0,
                                     .downFrom = m.up / 100.0,
                                     .downTo = 100 - m.down / 100.0});
}

}  // namespace OrvaneTouchpad
