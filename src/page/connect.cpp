/*
 * Takes the markup's elements one at a time, stores each in its page member after checking its
 * type, and subscribes the page's handlers to those the user operates. Construction needs this
 * finished before it touches an element: right after LoadPageMarkup, RequireAllElements throws if
 * a member is still null. The page must already be owned by a shared_ptr, since each call takes
 * Self and the handlers keep weak pointers made from it.
 */
#include <memory>
#include <string_view>

#include "page/main_page.h"
#include "platform/failure.h"
#include "platform/ui/page_elements.h"

namespace OrvaneTouchpad {

using namespace platform::ui;

namespace {
// The connection ids are the element table's.
constexpr int32_t Id(std::string_view name) { return MainPageElementId(name); }

// A null target fails like one of the wrong type: the cast gives null for both, so no null pointer
// reaches a member or an Add call.
template <class T>
std::shared_ptr<T> As(const platform::ObjectPtr& target) {
  auto element = std::dynamic_pointer_cast<T>(target);
  if (!element) platform::ThrowFailure(platform::failure::kInvalidCast, "markup element of the wrong kind");
  return element;
}

// A handler that holds the page weakly: a subscription keeps no page alive.
template <class... Args>
auto Bind(const std::shared_ptr<MainPage>& page, void (MainPage::*handler)(Args...)) {
  // Args come from the handler's signature, so reference parameters stay references:
  // OnCanvasKeyDown gets the very object the lambda was called with, not a copy.
  return [weak = std::weak_ptr<MainPage>(page), handler](Args... args) {
    // The locked pointer holds the page until the handler returns, even if its last other owner
    // lets go meanwhile; once the page is gone the event does nothing.
    if (auto page = weak.lock()) ((*page).*handler)(args...);
  };
}
}  // namespace

void MainPage::Connect(int32_t connectionId, platform::ObjectPtr target) {
  auto self = Self();
  switch (connectionId) {
    case Id("LayoutRoot"):
      LayoutRoot = As<Panel>(target);
      break;
    case Id("PointerSurface"):
      PointerSurface = As<Panel>(target);
      PointerSurface->PointerPressed.Add(Bind(self, &MainPage::OnSurfacePointerPressed));
      PointerSurface->PointerReleased.Add(Bind(self, &MainPage::OnSurfacePointerReleased));
      break;
    case Id("HeaderText"):
      HeaderText = As<TextBlock>(target);
      break;
    case Id("PalmRejectionSlider"):
      PalmRejectionSlider = As<Slider>(target);
      PalmRejectionSlider->ValueChanged.Add(Bind(self, &MainPage::OnPalmRejectionChanged));
      break;
    case Id("PalmRejectionLabel"):
      PalmRejectionLabel = As<TextBlock>(target);
      break;
    case Id("StvLevelLabel"):
      StvLevelLabel = As<TextBlock>(target);
      break;
    case Id("StvLevelSlider"):
      StvLevelSlider = As<Slider>(target);
      StvLevelSlider->ValueChanged.Add(Bind(self, &MainPage::OnStvLevelChanged));
      break;
    case Id("SmartAreaLabel"):
      SmartAreaLabel = As<TextBlock>(target);
      break;
    case Id("SmartAreaToggle"):
      SmartAreaToggle = As<ToggleSwitch>(target);
      SmartAreaToggle->Toggled.Add(Bind(self, &MainPage::OnSmartAreaToggled));
      break;
    case Id("LinksHeaderText"):
      LinksHeaderText = As<TextBlock>(target);
      break;
    case Id("SystemSettingsButton"):
      SystemSettingsButton = As<Button>(target);
      SystemSettingsButton->Click.Add(Bind(self, &MainPage::OnSystemSettingsClick));
      break;
    case Id("DeviceCommandButton"):
      DeviceCommandButton = As<Button>(target);
      DeviceCommandButton->Click.Add(Bind(self, &MainPage::OnDeviceCommandClick));
      break;
    case Id("SmartAreaCanvas"):
      SmartAreaCanvas = As<Canvas>(target);
      // Only moves are heard on the canvas; press and release come from PointerSurface.
      SmartAreaCanvas->PointerMoved.Add(Bind(self, &MainPage::OnCanvasPointerMoved));
      SmartAreaCanvas->KeyDown.Add(Bind(self, &MainPage::OnCanvasKeyDown));
      break;
    case Id("ResetDefaultsLabel"):
      ResetDefaultsLabel = As<TextBlock>(target);
      break;
    case Id("ResetDefaultsButton"):
      ResetDefaultsButton = As<Button>(target);
      ResetDefaultsButton->Click.Add(Bind(self, &MainPage::OnResetDefaultsClick));
      break;
    case Id("SmartAreaRect"):
      SmartAreaRect = As<Rectangle>(target);
      break;
    case Id("StatusBanner"):
      // Qualified because the member StatusBanner hides the type of the same name here.
      StatusBanner = As<platform::ui::StatusBanner>(target);
      StatusBanner->ActionClick.Add(Bind(self, &MainPage::OnBannerActionClick));
      break;
    default:
      break;
  }
  // Set even for an id the switch ignores; a later LoadPageMarkup then returns without loading.
  contentLoaded_ = true;
}

std::shared_ptr<IComponentConnector> MainPage::GetBindingConnector(int32_t, platform::ObjectPtr) { return nullptr; }

}  // namespace OrvaneTouchpad
