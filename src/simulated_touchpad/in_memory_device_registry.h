#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/custom_device.h"

namespace platform::simulated {

// Something a test places in the registry under an identifier.
class InMemoryDevice {
 public:
  virtual ~InMemoryDevice() = default;
  // Opens one handle to the device, or fails as the device decides.
  virtual AsyncOperation<std::shared_ptr<CustomDevice>> Open() = 0;
};

// Devices by identifier, standing in for the system's device interfaces.
// Install it with SetCustomDeviceBackend; an unknown identifier fails the
// open with kDeviceNotFound, as a removed device does.
class InMemoryDeviceRegistry : public CustomDeviceBackend {
 public:
  struct OpenRequest {
    std::string deviceId;
    DeviceAccessMode access;
    DeviceSharingMode sharing;
  };

  void Add(const std::string& deviceId, std::shared_ptr<InMemoryDevice> device);
  void Remove(const std::string& deviceId);
  // Every open asked for, known identifier or not, oldest first.
  std::vector<OpenRequest> OpenRequests() const;

  AsyncOperation<std::shared_ptr<CustomDevice>> Open(const std::string& deviceId, DeviceAccessMode access,
                                                     DeviceSharingMode sharing) override;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<InMemoryDevice>> devices_;
  std::vector<OpenRequest> openRequests_;
};

}  // namespace platform::simulated
