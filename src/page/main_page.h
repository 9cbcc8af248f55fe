#pragma once

#include <cstdint>
#include <memory>

#include "device/touchpad_page.h"
#include "platform/device_information.h"
#include "platform/device_watcher.h"
#include "platform/event.h"
#include "platform/ui/component_connector.h"
#include "platform/ui/elements.h"
#include "platform/ui/page.h"
#include "smartarea/drag_state.h"
#include "smartarea/geometry.h"

namespace OrvaneTouchpad {

// The settings page: shows what the touchpad reports, sends every edit at
// once, and lets the user drag the SmartArea on a picture of the pad.
class MainPage : public platform::ui::Page,
                 public platform::ui::IComponentConnector,
                 public platform::ui::IComponentConnector2,
                 public TouchpadPage {
 public:
  static constexpr const char* kRuntimeClassName = "OrvaneTouchpad.MainPage";

  // Builds the page: markup loaded and connected, controls dimmed and
  // disabled until the touchpad is found, the touchpad watch started.
  static std::shared_ptr<MainPage> Create();

  // The page the process shows; the enumeration helpers reach its dispatcher.
  static inline std::shared_ptr<MainPage> CurrentPage;

  std::string RuntimeClassName() const override { return kRuntimeClassName; }

  // Construction and wiring.
  void LoadPageMarkup();
  void Connect(int32_t connectionId, platform::ObjectPtr target) override;
  std::shared_ptr<platform::ui::IComponentConnector> GetBindingConnector(int32_t connectionId,
                                                                         platform::ObjectPtr target) override;

  // Touchpad watch.
  void StartTouchpadWatch();
  void StopTouchpadWatch();
  void OnTouchpadAdded(const std::shared_ptr<platform::DeviceInformation>& device);

  // Showing settings and feature availability.
  void EnablePageControls();
  void ShowSettings() override;
  void ApplyUIFunctions() override;
  void CollapseResetControls() override;

  // Defaults and the reset button.
  void ResetBtnControl() override;
  void DefaultsDecoded() override;

  platform::Dispatcher& UiDispatcher() override { return GetDispatcher(); }

  // Handlers of the controls' events.
  void OnPalmRejectionChanged();
  void OnStvLevelChanged();
  void OnSmartAreaToggled();
  void OnSystemSettingsClick();
  void OnDeviceCommandClick();
  void OnResetDefaultsClick();
  void OnSurfacePointerPressed(const platform::ui::PointerRoutedEventArgs& args);
  void OnCanvasPointerMoved(const platform::ui::PointerRoutedEventArgs& args);
  void OnSurfacePointerReleased(const platform::ui::PointerRoutedEventArgs& args);
  void OnCanvasKeyDown(platform::ui::KeyRoutedEventArgs& args);

  // Right-to-left reading order for the page's captions and controls.
  void ApplyMirroredLayout();

  // The sixteen elements of the markup, by connection id 1 to 16.
  std::shared_ptr<platform::ui::Panel> LayoutRoot;
  std::shared_ptr<platform::ui::Panel> PointerSurface;
  std::shared_ptr<platform::ui::TextBlock> HeaderText;
  std::shared_ptr<platform::ui::Slider> PalmRejectionSlider;
  std::shared_ptr<platform::ui::TextBlock> PalmRejectionLabel;
  std::shared_ptr<platform::ui::TextBlock> StvLevelLabel;
  std::shared_ptr<platform::ui::Slider> StvLevelSlider;
  std::shared_ptr<platform::ui::TextBlock> SmartAreaLabel;
  std::shared_ptr<platform::ui::ToggleSwitch> SmartAreaToggle;
  std::shared_ptr<platform::ui::TextBlock> LinksHeaderText;
  std::shared_ptr<platform::ui::Button> SystemSettingsButton;
  std::shared_ptr<platform::ui::Button> DeviceCommandButton;
  std::shared_ptr<platform::ui::Canvas> SmartAreaCanvas;
  std::shared_ptr<platform::ui::TextBlock> ResetDefaultsLabel;
  std::shared_ptr<platform::ui::Button> ResetDefaultsButton;
  std::shared_ptr<platform::ui::Rectangle> SmartAreaRect;

  SmartAreaDragState DragState;

 private:
  MainPage() = default;
  void Construct();
  std::shared_ptr<MainPage> Self();

  void RequireAllElements() const;
  void SetCaptionsOpacity(double opacity);
  void SetControlsEnabled(bool enabled);
  void LockForBios();
  void ShowTouchpadOnOff();
  void ShowLevels();
  void KeepShownLevels();
  void ShowSmartAreaSwitch(bool canvasFollowsTouchpad);
  void PlaceSmartAreaFromCurrent();
  // Tells assistive technology where the rectangle now is.
  void DescribeSmartArea(const SmartAreaMargins& margins);

  bool contentLoaded_ = false;
  // A reset may only send what the touchpad gave: the button waits for it.
  bool defaultsDecoded_ = false;

  std::shared_ptr<platform::DeviceWatcher> watcher_;
  platform::EventToken addedToken_, updatedToken_, removedToken_, enumerationCompletedToken_, stoppedToken_;
};

}  // namespace OrvaneTouchpad
