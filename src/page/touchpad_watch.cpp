#include <memory>
#include <string_view>

#include "device/requests.h"
#include "device/touchpad_settings.h"
#include "page/main_page.h"
#include "platform/custom_device.h"

namespace OrvaneTouchpad {

using platform::DeviceWatcherStatus;
using platform::DispatcherPriority;

namespace {
// The interface class the touchpad's driver publishes; matched exactly.
constexpr std::string_view TouchpadInterfaceClass = "{0535cf14-aba0-45a4-8317-e9176e7a4f70}";

// The watcher reports on worker threads; only the UI thread touches state,
// so every report becomes an action queued there.
template <class... Args>
auto QueueOnPage(const std::shared_ptr<MainPage>& page) {
  return [weak = std::weak_ptr<MainPage>(page)](Args...) {
    if (auto page = weak.lock()) page->GetDispatcher().RunAsync(DispatcherPriority::Low, [] {});
  };
}
}  // namespace

void MainPage::StartTouchpadWatch() {
  watcher_ =
      platform::DeviceInformation::CreateWatcher(platform::CustomDevice::GetDeviceSelector(TouchpadInterfaceClass));
  addedToken_ = watcher_->Added.Add([weak = std::weak_ptr<MainPage>(Self())](platform::DeviceInformationPtr device) {
    auto page = weak.lock();
    if (!page) return;
    page->GetDispatcher().RunAsync(DispatcherPriority::Low, [page, device] { page->OnTouchpadAdded(device); });
  });
  updatedToken_ = watcher_->Updated.Add(QueueOnPage<std::shared_ptr<platform::DeviceInformationUpdate>>(Self()));
  removedToken_ = watcher_->Removed.Add(QueueOnPage<std::shared_ptr<platform::DeviceInformationUpdate>>(Self()));
  enumerationCompletedToken_ = watcher_->EnumerationCompleted.Add(QueueOnPage<>(Self()));
  stoppedToken_ = watcher_->Stopped.Add(QueueOnPage<>(Self()));
  watcher_->Start();
}

void MainPage::StopTouchpadWatch() {
  if (watcher_) {
    // Stopped stays subscribed: the watcher reports its stop.
    watcher_->Added.Remove(addedToken_);
    watcher_->Updated.Remove(updatedToken_);
    watcher_->Removed.Remove(removedToken_);
    watcher_->EnumerationCompleted.Remove(enumerationCompletedToken_);
    const DeviceWatcherStatus status = watcher_->Status();
    if (status == DeviceWatcherStatus::Started || status == DeviceWatcherStatus::EnumerationCompleted) {
      watcher_->Stop();
    }
  }
  EnablePageControls();
}

void MainPage::OnTouchpadAdded(const std::shared_ptr<platform::DeviceInformation>& device) {
  const std::string& id = device->Id();
  if (id.find(TouchpadInterfaceClass) == std::string::npos) return;
  StopTouchpadWatch();
  TouchpadSettings.DeviceFound = true;
  TouchpadSettings.DeviceId = id;
  StartStartupRequests(Self());
}

}  // namespace OrvaneTouchpad
