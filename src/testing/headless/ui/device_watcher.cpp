/*
 * Plays a device watcher whose events come from short-lived worker threads. Start only counts the
 * call and sets the status; devices appear when a test calls the Report methods, which raise the
 * matching event. The backend keeps a shared reference to each watcher it creates, so a test can
 * reach and drive the ones that other code asked for.
 */
#include "testing/headless/ui/device_watcher.h"

#include <functional>
#include <thread>

namespace platform::headless {
namespace {
// Joining at once keeps whatever the callers capture by reference alive while raise runs. A
// handler that waits for the calling thread would therefore deadlock.
void OnWorkerThread(const std::function<void()>& raise) { std::thread(raise).join(); }

std::shared_ptr<DeviceInformationUpdate> UpdateOf(const std::string& interfaceId) {
  return std::make_shared<DeviceInformationUpdate>(interfaceId, DevicePropertyMap{});
}
}  // namespace

void HeadlessDeviceWatcher::Start() {
  ++starts_;
  status_ = DeviceWatcherStatus::Started;
}

void HeadlessDeviceWatcher::Stop() {
  ++stops_;
  status_ = DeviceWatcherStatus::Stopping;
  OnWorkerThread([this] {
    // Set before the event, so that a Stopped handler reading Status already sees the final state.
    status_ = DeviceWatcherStatus::Stopped;
    Stopped.Raise();
  });
}

void HeadlessDeviceWatcher::ReportAdded(std::shared_ptr<DeviceInformation> device) {
  OnWorkerThread([&] { Added.Raise(device); });
}

void HeadlessDeviceWatcher::ReportAdded(const std::string& interfaceId) {
  ReportAdded(std::make_shared<DeviceInformation>(interfaceId, "Touchpad", DeviceInformationKind::DeviceInterface));
}

void HeadlessDeviceWatcher::ReportUpdated(const std::string& interfaceId) {
  OnWorkerThread([&] { Updated.Raise(UpdateOf(interfaceId)); });
}

void HeadlessDeviceWatcher::ReportRemoved(const std::string& interfaceId) {
  OnWorkerThread([&] { Removed.Raise(UpdateOf(interfaceId)); });
}

void HeadlessDeviceWatcher::ReportEnumerationCompleted() {
  OnWorkerThread([this] {
    status_ = DeviceWatcherStatus::EnumerationCompleted;
    EnumerationCompleted.Raise();
  });
}

std::shared_ptr<DeviceWatcher> HeadlessDeviceWatcherBackend::CreateWatcher(const std::string& aqsFilter) {
  auto watcher = std::make_shared<HeadlessDeviceWatcher>(aqsFilter);
  std::scoped_lock lock(mutex_);
  watchers_.push_back(watcher);
  return watcher;
}

std::vector<std::shared_ptr<HeadlessDeviceWatcher>> HeadlessDeviceWatcherBackend::Watchers() const {
  // The copy lets the caller iterate while other threads create watchers.
  std::scoped_lock lock(mutex_);
  return watchers_;
}

std::shared_ptr<HeadlessDeviceWatcher> HeadlessDeviceWatcherBackend::Last() const {
  std::scoped_lock lock(mutex_);
  return watchers_.empty() ? nullptr : watchers_.back();
}

}  // namespace platform::headless
