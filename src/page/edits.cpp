#include "device/requests.h"
#include "device/touchpad_settings.h"
#include "page/main_page.h"
#include "page/page_opacity.h"
#include "page/slider_level.h"
#include "platform/ui/launcher.h"

namespace OrvaneTouchpad {

// Each edit changes the one value the user moved; the others go out as the
// touchpad holds them at the write (see write_cycle.cpp).
void MainPage::OnPalmRejectionChanged() {
  if (!TouchpadSettings.PageReady) return;
  const int32_t level = LevelFromSliderValue(PalmRejectionSlider->Value());
  TouchpadSettings.Current.Palm_Level = level;
  Edit(PendingEdit::With(&PendingEdit::palm, level));
}

void MainPage::OnStvLevelChanged() {
  if (!TouchpadSettings.PageReady) return;
  const int32_t level = LevelFromSliderValue(StvLevelSlider->Value());
  TouchpadSettings.Current.STV_Level = level;
  Edit(PendingEdit::With(&PendingEdit::stv, level));
}

// The switch changes the SmartArea only: a sensitivity shown at its slider's
// end is not the touchpad's level, and is not taken from the slider.
void MainPage::OnSmartAreaToggled() {
  if (!TouchpadSettings.PageReady) return;
  const bool on = SmartAreaToggle->IsOn();
  TouchpadSettings.Current.SmartArea_Enable = on;
  SmartAreaCanvas->SetOpacity(on ? NormalOpacity : DimmedOpacity);
  Edit(PendingEdit::With(&PendingEdit::smartArea, on));
}

void MainPage::OnSystemSettingsClick() {
  NoteUserAction();
  // The answer says whether any program took the link: the user hears if none did.
  platform::ui::Launcher::LaunchUriAsync(platform::ui::Uri("ms-settings:devices-touchpad"))
      .Then(GetDispatcher(), [weak = std::weak_ptr<MainPage>(Self())](platform::AsyncResult<bool> launched) {
        auto page = weak.lock();
        if (page) page->OnSettingsLaunched(!launched.Failed() && launched.Get());
      });
}

void MainPage::OnDeviceCommandClick() {
  // The command needs no settings: it goes out as soon as the touchpad is
  // there, while its settings are read and while the BIOS locks them.
  if (!present_) return;
  NoteUserAction();
  RequestDeviceCommand(Self());
}

}  // namespace OrvaneTouchpad
