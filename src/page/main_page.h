#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "device/touchpad_page.h"
#include "page/banner_choice.h"
#include "platform/device_information.h"
#include "platform/device_watcher.h"
#include "platform/event.h"
#include "platform/ui/component_connector.h"
#include "platform/ui/elements.h"
#include "platform/ui/page.h"
#include "platform/ui/status_banner.h"
#include "platform/ui/window.h"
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
  ~MainPage() override;

  // The page the process shows; the enumeration helpers reach its dispatcher.
  static inline std::shared_ptr<MainPage> CurrentPage;

  std::string RuntimeClassName() const override { return kRuntimeClassName; }

  // Construction and wiring.
  void LoadPageMarkup();
  void Connect(int32_t connectionId, platform::ObjectPtr target) override;
  std::shared_ptr<platform::ui::IComponentConnector> GetBindingConnector(int32_t connectionId,
                                                                         platform::ObjectPtr target) override;

  // Touchpad watch. It runs for the page's life, so the touchpad may go and
  // come back.
  void StartTouchpadWatch();
  void OnTouchpadAdded(const std::shared_ptr<platform::DeviceInformation>& device);
  void OnTouchpadRemoved(const std::string& interfaceId);

  // Showing settings and feature availability.
  void EnablePageControls();
  void ShowSettings() override;
  void ApplyUIFunctions() override;
  void FeaturesUnknown() override {}

  // Defaults and the reset button.
  void ResetBtnControl() override;
  void DefaultsDecoded() override;

  platform::Dispatcher& UiDispatcher() override { return GetDispatcher(); }

  // What the requests tell the page, for the status banner and the refresh
  // after a failed write.
  uint64_t RequestStarted(TouchpadCommand command) override;
  void RequestEnded(uint64_t ticket, TouchpadCommand command, std::optional<int32_t> failure) override;
  bool TakesSettingsAnswer(uint64_t ticket) override;

  // Reads the settings and shows them, writing nothing back: while the window
  // is shown, when it is active again and after a failed write, so a change
  // made outside the page is shown and not undone by the next edit.
  void RefreshSettings();
  void OnWindowReactivated();
  void OnReadTimer();
  // The banner's button: Retry runs the start-up sequence again; Turn on
  // writes the settings as shown with the touchpad on.
  void OnBannerActionClick();

  // How long the page waits before it says so.
  static constexpr std::chrono::milliseconds kNoTouchpadAfter{5000};
  static constexpr std::chrono::milliseconds kNotAnsweringAfter{2000};
  static constexpr std::chrono::milliseconds kConfirmationFor{3000};
  // A change made elsewhere is shown within this while the window is shown.
  static constexpr std::chrono::milliseconds kReadEvery{2000};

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

  // The elements of the markup (platform/ui/page_elements.h).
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
  // The element added to the sixteen: says what failed or what the page waits for.
  std::shared_ptr<platform::ui::StatusBanner> StatusBanner;

  SmartAreaDragState DragState;

 private:
  MainPage() = default;
  void Construct();
  std::shared_ptr<MainPage> Self();

  void RequireAllElements() const;
  void SetCaptionsOpacity(double opacity);
  void SetControlsEnabled(bool enabled);
  void EnableLinks();
  void LockForBios();
  void ShowTouchpadOnOff();
  void ShowLevels();
  void KeepShownLevels();
  void ShowSmartAreaSwitch(bool canvasFollowsTouchpad);
  void PlaceSmartAreaFromCurrent();
  void WatchForWindowReturn();
  void ScheduleRead();
  bool ReadIsDue() const;
  void SayLookingForTouchpad();
  void BeginStartup();
  void ForgetRequests();
  void TurnTouchpadOn();
  void OnSettingsLaunched(bool launched);
  void ConfirmDeviceCommand();
  void ConfirmReset(bool switchedOn);
  void EndConfirmationLater();
  void NoteRequestEnd(uint64_t ticket, TouchpadCommand command, std::optional<int32_t> failure);
  void UpdateBanner();
  void TellWindowOnceSettled(const std::optional<BannerChoice>& choice);

  // Whether the touchpad in use (DeviceId) is there, and whether its settings
  // have been shown since it came.
  bool present_ = false;
  bool settingsShown_ = false;
  bool biosLockShown_ = false;
  BannerCauses causes_;
  std::optional<BannerChoice> shownBanner_;
  bool startupSettled_ = false;
  uint64_t nextTicket_ = 0;
  // Requests before it tell nothing: they went to a touchpad since gone, or
  // came before a Retry.
  uint64_t firstTicketHeard_ = 0;
  std::set<uint64_t> unanswered_;        // requests started and not yet ended
  std::set<uint64_t> overdue_;           // ... of those, the ones waiting too long
  std::set<uint64_t> unansweredWrites_;  // ... of those, the settings writes
  // Reads started while a write was out: their answer may predate the write.
  std::set<uint64_t> overlappedReads_;
  uint64_t lastWriteStarted_ = 0;
  bool readAgainAfterWrites_ = false;  // a read's answer was not taken
  // The latest request of each command that ended, and how: an older one
  // that ends later says nothing the newer one has not settled.
  struct LatestEnd {
    uint64_t ticket = 0;
    std::optional<int32_t> failure;
  };
  std::map<TouchpadCommand, LatestEnd> latestEnds_;
  uint64_t confirmation_ = 0;  // the latest confirmation, so an older one's end hides nothing
  uint64_t resetWrite_ = 0;    // the write of the latest reset, confirmed when it goes through
  bool resetSwitchesOn_ = false;
  // Tells assistive technology where the rectangle now is.
  void DescribeSmartArea(const SmartAreaMargins& margins);

  bool contentLoaded_ = false;
  // A reset may only send what the touchpad gave: the button waits for it.
  bool defaultsDecoded_ = false;

  std::shared_ptr<platform::DeviceWatcher> watcher_;
  platform::EventToken addedToken_, updatedToken_, removedToken_, enumerationCompletedToken_, stoppedToken_;
  std::weak_ptr<platform::ui::Window> window_;
  platform::EventToken reactivatedToken_;
};

}  // namespace OrvaneTouchpad
