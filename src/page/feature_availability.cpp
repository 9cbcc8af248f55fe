#include "device/touchpad_settings.h"
#include "page/main_page.h"

namespace OrvaneTouchpad {

namespace {
constexpr uint32_t ResetToDefaultSupported = 1u << 0;
}

void MainPage::ApplyUIFunctions() {
  if (TouchpadSettings.TPUISupportFunction & ResetToDefaultSupported) return;
  CollapseResetControls();
}

// Once collapsed the reset controls stay so for the page's life.
void MainPage::CollapseResetControls() {
  ResetDefaultsLabel->SetVisibility(platform::ui::Visibility::Collapsed);
  ResetDefaultsButton->SetVisibility(platform::ui::Visibility::Collapsed);
}

}  // namespace OrvaneTouchpad
