#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/device_watcher.h"

namespace platform::headless {

// A device watcher that a test drives. Each report is raised on a worker
// thread, as the system does, and has been delivered when the call returns.
class HeadlessDeviceWatcher : public DeviceWatcher {
 public:
  explicit HeadlessDeviceWatcher(std::string filter) : filter_(std::move(filter)) {}

  void Start() override;
  // Moves to Stopping, raises Stopped, ends in Stopped.
  void Stop() override;
  DeviceWatcherStatus Status() const override { return status_; }

  void ReportAdded(std::shared_ptr<DeviceInformation> device);
  void ReportAdded(const std::string& interfaceId);
  void ReportUpdated(const std::string& interfaceId);
  void ReportRemoved(const std::string& interfaceId);
  // The first enumeration is over: status EnumerationCompleted.
  void ReportEnumerationCompleted();

  // Puts the watcher into a state without going through Start or Stop.
  void SetStatus(DeviceWatcherStatus status) { status_ = status; }
  const std::string& Filter() const { return filter_; }
  int StartCount() const { return starts_; }
  int StopCount() const { return stops_; }

 private:
  std::string filter_;
  std::atomic<DeviceWatcherStatus> status_ = DeviceWatcherStatus::Created;
  std::atomic<int> starts_ = 0;
  std::atomic<int> stops_ = 0;
};

class HeadlessDeviceWatcherBackend : public DeviceWatcherBackend {
 public:
  std::shared_ptr<DeviceWatcher> CreateWatcher(const std::string& aqsFilter) override;
  // Every watcher created, oldest first.
  std::vector<std::shared_ptr<HeadlessDeviceWatcher>> Watchers() const;
  // The newest watcher, or null.
  std::shared_ptr<HeadlessDeviceWatcher> Last() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<HeadlessDeviceWatcher>> watchers_;
};

}  // namespace platform::headless
