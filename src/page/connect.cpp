#include <memory>

#include "page/main_page.h"
#include "platform/failure.h"

namespace OrvaneTouchpad {

using namespace platform::ui;

namespace {
template <class T>
std::shared_ptr<T> As(const platform::ObjectPtr& target) {
  auto element = std::dynamic_pointer_cast<T>(target);
  if (!element) platform::ThrowFailure(platform::failure::kInvalidCast, "markup element of the wrong kind");
  return element;
}

// A handler that holds the page weakly: a subscription keeps no page alive.
template <class... Args>
auto Bind(const std::shared_ptr<MainPage>& page, void (MainPage::*handler)(Args...)) {
  return [weak = std::weak_ptr<MainPage>(page), handler](Args... args) {
    if (auto page = weak.lock()) ((*page).*handler)(args...);
  };
}
}  // namespace

void MainPage::Connect(int32_t connectionId, platform::ObjectPtr target) {
  auto self = Self();
  switch (connectionId) {
    case 1:
      LayoutRoot = As<Panel>(target);
      break;
    case 2:
      PointerSurface = As<Panel>(target);
      PointerSurface->PointerPressed.Add(Bind(self, &MainPage::OnSurfacePointerPressed));
      PointerSurface->PointerReleased.Add(Bind(self, &MainPage::OnSurfacePointerReleased));
      break;
    case 3:
      HeaderText = As<TextBlock>(target);
      break;
    case 4:
      PalmRejectionSlider = As<Slider>(target);
      PalmRejectionSlider->ValueChanged.Add(Bind(self, &MainPage::OnPalmRejectionChanged));
      break;
    case 5:
      PalmRejectionLabel = As<TextBlock>(target);
      break;
    case 6:
      StvLevelLabel = As<TextBlock>(target);
      break;
    case 7:
      StvLevelSlider = As<Slider>(target);
      StvLevelSlider->ValueChanged.Add(Bind(self, &MainPage::OnStvLevelChanged));
      break;
    case 8:
      SmartAreaLabel = As<TextBlock>(target);
      break;
    case 9:
      SmartAreaToggle = As<ToggleSwitch>(target);
      SmartAreaToggle->Toggled.Add(Bind(self, &MainPage::OnSmartAreaToggled));
      break;
    case 10:
      LinksHeaderText = As<TextBlock>(target);
      break;
    case 11:
      SystemSettingsButton = As<Button>(target);
      SystemSettingsButton->Click.Add(Bind(self, &MainPage::OnSystemSettingsClick));
      break;
    case 12:
      DeviceCommandButton = As<Button>(target);
      DeviceCommandButton->Click.Add(Bind(self, &MainPage::OnDeviceCommandClick));
      break;
    case 13:
      SmartAreaCanvas = As<Canvas>(target);
      SmartAreaCanvas->PointerMoved.Add(Bind(self, &MainPage::OnCanvasPointerMoved));
      SmartAreaCanvas->KeyDown.Add(Bind(self, &MainPage::OnCanvasKeyDown));
      break;
    case 14:
      ResetDefaultsLabel = As<TextBlock>(target);
      break;
    case 15:
      ResetDefaultsButton = As<Button>(target);
      ResetDefaultsButton->Click.Add(Bind(self, &MainPage::OnResetDefaultsClick));
      break;
    case 16:
      SmartAreaRect = As<Rectangle>(target);
      break;
    case kStatusBannerId:
      StatusBanner = As<platform::ui::StatusBanner>(target);
      StatusBanner->ActionClick.Add(Bind(self, &MainPage::OnBannerActionClick));
      break;
    default:
      break;
  }
  contentLoaded_ = true;
}

std::shared_ptr<IComponentConnector> MainPage::GetBindingConnector(int32_t, platform::ObjectPtr) { return nullptr; }

}  // namespace OrvaneTouchpad
