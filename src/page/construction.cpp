#include <memory>
#include <string>

#include "device/touchpad_settings.h"
#include "page/main_page.h"
#include "page/page_opacity.h"
#include "platform/failure.h"
#include "platform/ui/application.h"
#include "platform/ui/page_elements.h"
#include "platform/ui/resource_context.h"
#include "platform/ui/window.h"
#include "smartarea/geometry.h"

namespace OrvaneTouchpad {

using namespace platform::ui;

std::shared_ptr<MainPage> MainPage::Create() {
  // The handlers hold the page weakly, so it must be shared before Connect.
  std::shared_ptr<MainPage> page(new MainPage());
  page->Construct();
  return page;
}

// The window outlives pages made and dropped (tests, soaks): it keeps no
// handler of a page that is gone.
MainPage::~MainPage() {
  if (auto window = window_.lock()) window->Reactivated.Remove(reactivatedToken_);
}

std::shared_ptr<MainPage> MainPage::Self() { return std::static_pointer_cast<MainPage>(Page::shared_from_this()); }

void MainPage::Construct() {
  TouchpadSettings.Current = {};
  TouchpadSettings.Defaults = {};
  LoadPageMarkup();
  RequireAllElements();
  CurrentPage = Self();
  CaptureCanvasSize(*SmartAreaCanvas);
  SetCaptionsOpacity(DimmedOpacity);
  SetControlsEnabled(false);
  PlaceInitialSmartAreaRect(*SmartAreaRect);
  DescribeSmartArea(MarginsFromSmartAreaRect(*SmartAreaRect));
  TouchpadSettings.TPUISupportFunction = 0;
  TouchpadSettings.PSUITSupportFunction = 0;
  StartTouchpadWatch();
  WatchForWindowReturn();
  ScheduleRead();
  SayLookingForTouchpad();
  if (ResourceContext::GetForCurrentView()->QualifierValue("LayoutDirection") != "LTR") ApplyMirroredLayout();
}

// A change made outside while the user was in another window is shown when
// they come back.
void MainPage::WatchForWindowReturn() {
  auto window = Window::Current();
  window_ = window;
  reactivatedToken_ = window->Reactivated.Add([weak = std::weak_ptr<MainPage>(Self())] {
    if (auto page = weak.lock()) page->OnWindowReactivated();
  });
}

void MainPage::SayLookingForTouchpad() {
  causes_.looking = true;
  UpdateBanner();
  GetDispatcher().RunAfter(kNoTouchpadAfter, [weak = std::weak_ptr<MainPage>(Self())] {
    auto page = weak.lock();
    if (!page || !page->causes_.looking) return;
    page->causes_.noTouchpad = true;
    page->UpdateBanner();
  });
}

void MainPage::LoadPageMarkup() {
  if (contentLoaded_) return;
  contentLoaded_ = true;
  Application::LoadComponent(Page::shared_from_this(), Uri(std::string(kMainPageUri)),
                             ComponentResourceLocation::Application);
}

void MainPage::RequireAllElements() const {
  const bool complete = LayoutRoot && PointerSurface && HeaderText && PalmRejectionSlider && PalmRejectionLabel &&
                        StvLevelLabel && StvLevelSlider && SmartAreaLabel && SmartAreaToggle && LinksHeaderText &&
                        SystemSettingsButton && DeviceCommandButton && SmartAreaCanvas && ResetDefaultsLabel &&
                        ResetDefaultsButton && SmartAreaRect && StatusBanner;
  if (!complete) platform::ThrowFailure(platform::failure::kNullReference, "the page markup lacks an element");
}

// Captions and the pad's picture, in the order they are dimmed and restored.
void MainPage::SetCaptionsOpacity(double opacity) {
  for (UIElement* element :
       {static_cast<UIElement*>(HeaderText.get()), static_cast<UIElement*>(StvLevelLabel.get()),
        static_cast<UIElement*>(PalmRejectionLabel.get()), static_cast<UIElement*>(LinksHeaderText.get()),
        static_cast<UIElement*>(SmartAreaLabel.get()), static_cast<UIElement*>(SmartAreaCanvas.get()),
        static_cast<UIElement*>(ResetDefaultsLabel.get())}) {
    element->SetOpacity(opacity);
  }
}

// Everything the user can operate, in the order it is disabled and enabled.
void MainPage::SetControlsEnabled(bool enabled) {
  for (Control* control :
       {static_cast<Control*>(PalmRejectionSlider.get()), static_cast<Control*>(StvLevelSlider.get()),
        static_cast<Control*>(SmartAreaToggle.get()), static_cast<Control*>(SystemSettingsButton.get()),
        static_cast<Control*>(DeviceCommandButton.get()), static_cast<Control*>(ResetDefaultsButton.get())}) {
    control->SetIsEnabled(enabled);
  }
}

// The links need no settings: they are usable as soon as the touchpad is there.
void MainPage::EnableLinks() {
  LinksHeaderText->SetOpacity(NormalOpacity);
  SystemSettingsButton->SetIsEnabled(true);
  DeviceCommandButton->SetIsEnabled(true);
}

}  // namespace OrvaneTouchpad
