#include "device/touchpad_settings.h"
#include "page/main_page.h"

namespace OrvaneTouchpad {

namespace {
constexpr uint32_t ResetToDefaultSupported = 1u << 0;
}

// Only an answer decides: a failed or timed-out read of the bitmasks leaves
// the reset controls as they were, so a Retry never takes them away.
void MainPage::ApplyUIFunctions() {
  const bool supported = TouchpadSettings.TPUISupportFunction & ResetToDefaultSupported;
  const auto visibility = supported ? platform::ui::Visibility::Visible : platform::ui::Visibility::Collapsed;
  if (ResetDefaultsButton->GetVisibility() == visibility) return;
  ResetDefaultsLabel->SetVisibility(visibility);
  ResetDefaultsButton->SetVisibility(visibility);
}

}  // namespace OrvaneTouchpad
