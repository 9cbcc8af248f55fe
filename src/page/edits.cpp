#include "device/requests.h"
#include "device/touchpad_settings.h"
#include "page/main_page.h"
#include "page/page_opacity.h"
#include "page/slider_level.h"
#include "platform/ui/launcher.h"

namespace OrvaneTouchpad {

void MainPage::OnPalmRejectionChanged() {
  if (!TouchpadSettings.PageReady) return;
  TouchpadSettings.Current.Palm_Level = LevelFromSliderValue(PalmRejectionSlider->Value());
  RequestWriteSettings(Self());
}

void MainPage::OnStvLevelChanged() {
  if (!TouchpadSettings.PageReady) return;
  TouchpadSettings.Current.STV_Level = LevelFromSliderValue(StvLevelSlider->Value());
  RequestWriteSettings(Self());
}

void MainPage::OnSmartAreaToggled() {
  // Taken before the guard, so it happens while settings are being shown too.
  TouchpadSettings.Current.STV_Level = LevelFromSliderValue(StvLevelSlider->Value());
  if (!TouchpadSettings.PageReady) return;
  const bool on = SmartAreaToggle->IsOn();
  TouchpadSettings.Current.SmartArea_Enable = on;
  SmartAreaCanvas->SetOpacity(on ? NormalOpacity : DimmedOpacity);
  RequestWriteSettings(Self());
}

void MainPage::OnSystemSettingsClick() {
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
  RequestDeviceCommand(Self());
}

}  // namespace OrvaneTouchpad
