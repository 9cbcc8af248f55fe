#pragma once

#include <memory>
#include <string>

#include "platform/device_information.h"
#include "platform/event.h"

namespace platform {

enum class DeviceWatcherStatus {
  Created = 0,
  Started = 1,
  EnumerationCompleted = 2,
  Stopping = 3,
  Stopped = 4,
  Aborted = 5,
};

// Reports the devices an AQS filter selects: one Added per device present,
// then EnumerationCompleted, then Added/Updated/Removed as things change, and
// Stopped after Stop(). Events are raised later than Start and Stop, on a
// thread of the backend's: the Linux one raises them on the UI thread's
// loop, the Windows one on a thread of its own; a handler hands what it
// changes to the dispatcher.
class DeviceWatcher : public Object {
 public:
  Event<std::shared_ptr<DeviceInformation>> Added;
  Event<std::shared_ptr<DeviceInformationUpdate>> Updated;
  Event<std::shared_ptr<DeviceInformationUpdate>> Removed;
  Event<> EnumerationCompleted;
  Event<> Stopped;

  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual DeviceWatcherStatus Status() const = 0;
};

class DeviceWatcherBackend {
 public:
  virtual ~DeviceWatcherBackend() = default;
  virtual std::shared_ptr<DeviceWatcher> CreateWatcher(const std::string& aqsFilter) = 0;
};

void SetDeviceWatcherBackend(std::shared_ptr<DeviceWatcherBackend> backend);

}  // namespace platform
