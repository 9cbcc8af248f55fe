#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

#include "device/requests.h"
#include "device/touchpad_settings.h"
#include "page/main_page.h"
#include "page/page_opacity.h"
#include "platform/custom_device.h"
#include "protocol/touchpad_layout.h"

namespace OrvaneTouchpad {

using platform::DispatcherPriority;

namespace {
using touchpad_protocol::kTouchpadInterfaceClass;

// The watcher reports from its backend's callbacks (the Windows one on a
// thread of its own); only the page's own actions touch state, so every
// report becomes an action queued on the UI thread, after those before it.
template <class... Args>
auto QueueOnPage(const std::shared_ptr<MainPage>& page) {
  return [weak = std::weak_ptr<MainPage>(page)](Args...) {
    if (auto page = weak.lock()) page->GetDispatcher().RunAsync(DispatcherPriority::Low, [] {});
  };
}

// Interface ids compare without regard to case: Windows lists them in lower
// case and names them in upper case in its notices.
bool SameText(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

bool NamesTouchpadClass(std::string_view id) {
  const size_t size = kTouchpadInterfaceClass.size();
  for (size_t at = 0; at + size <= id.size(); ++at)
    if (SameText(id.substr(at, size), kTouchpadInterfaceClass)) return true;
  return false;
}
}  // namespace

void MainPage::StartTouchpadWatch() {
  watcher_ =
      platform::DeviceInformation::CreateWatcher(platform::CustomDevice::GetDeviceSelector(kTouchpadInterfaceClass));
  addedToken_ = watcher_->Added.Add([weak = std::weak_ptr<MainPage>(Self())](platform::DeviceInformationPtr device) {
    auto page = weak.lock();
    if (!page) return;
    page->GetDispatcher().RunAsync(DispatcherPriority::Low, [page, device] { page->OnTouchpadAdded(device); });
  });
  updatedToken_ = watcher_->Updated.Add(QueueOnPage<std::shared_ptr<platform::DeviceInformationUpdate>>(Self()));
  removedToken_ = watcher_->Removed.Add([weak = std::weak_ptr<MainPage>(Self())](
                                            std::shared_ptr<platform::DeviceInformationUpdate> update) {
    auto page = weak.lock();
    if (!page) return;
    page->GetDispatcher().RunAsync(DispatcherPriority::Low, [page, update] { page->OnTouchpadRemoved(update->Id()); });
  });
  enumerationCompletedToken_ = watcher_->EnumerationCompleted.Add(QueueOnPage<>(Self()));
  stoppedToken_ = watcher_->Stopped.Add(QueueOnPage<>(Self()));
  watcher_->Start();
}

void MainPage::OnTouchpadAdded(const std::shared_ptr<platform::DeviceInformation>& device) {
  const std::string& id = device->Id();
  if (!NamesTouchpadClass(id)) return;
  // The same touchpad reported twice in a row starts one sequence.
  if (present_ && SameText(id, TouchpadSettings.DeviceId)) return;
  present_ = true;
  firstTicketHeard_ = nextTicket_ + 1;
  // The setting controls wait for the settings: a value shown before the
  // answer would be made up, and an edit of it would be lost.
  EnableLinks();
  TouchpadSettings.DeviceFound = true;
  TouchpadSettings.DeviceId = id;
  BeginStartup();
}

// The touchpad in use went away: back to the look of a page without one, and
// no edit is taken until it returns.
void MainPage::OnTouchpadRemoved(const std::string& interfaceId) {
  if (!present_ || !SameText(interfaceId, TouchpadSettings.DeviceId)) return;
  present_ = false;
  settingsShown_ = false;
  biosLockShown_ = false;
  // The touchpad that returns may be another one with other defaults.
  defaultsDecoded_ = false;
  TouchpadSettings.PageReady = false;
  SetCaptionsOpacity(DimmedOpacity);
  SetControlsEnabled(false);
  // Requests to the touchpad that went no longer say anything about one.
  ForgetRequests();
  causes_ = {};
  causes_.disconnected = true;
  UpdateBanner();
}

void MainPage::BeginStartup() {
  causes_ = {};
  // A request still out from before says nothing the fresh ones will not.
  ForgetRequests();
  firstTicketHeard_ = nextTicket_ + 1;
  UpdateBanner();
  StartStartupRequests(Self());
}

void MainPage::ForgetRequests() {
  unanswered_.clear();
  overdue_.clear();
  unansweredWrites_.clear();
  overlappedReads_.clear();
  readAgainAfterWrites_ = false;
  latestEnds_.clear();
}

void MainPage::OnBannerActionClick() {
  if (!present_ || !shownBanner_) return;
  switch (platform::ui::ActionOf(shownBanner_->message)) {
    case platform::ui::BannerAction::Retry:
      return BeginStartup();
    case platform::ui::BannerAction::TurnOn:
      return TurnTouchpadOn();
    case platform::ui::BannerAction::None:
      return;
  }
}

// One write: the touchpad on, every other value as shown. The page shows it
// on once a read says so.
void MainPage::TurnTouchpadOn() {
  if (!settingsShown_ || TouchpadSettings.Current.TPOnOff) return;
  TouchpadSettings.Current.TPOnOff = true;
  RequestWriteSettings(Self());
}

}  // namespace OrvaneTouchpad
