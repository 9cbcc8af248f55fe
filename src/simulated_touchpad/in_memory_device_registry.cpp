/*
 * Maps identifiers to devices and logs each open request, with one mutex guarding both the map and
 * the log. Opening looks the device up under the lock and then lets the device itself produce the
 * handle.
 */
#include "simulated_touchpad/in_memory_device_registry.h"

#include <utility>

namespace platform::simulated {

void InMemoryDeviceRegistry::Add(const std::string& deviceId, std::shared_ptr<InMemoryDevice> device) {
  std::scoped_lock lock(mutex_);
  // An identifier already present gets the new device in place of the old one.
  devices_[deviceId] = std::move(device);
}

void InMemoryDeviceRegistry::Remove(const std::string& deviceId) {
  std::scoped_lock lock(mutex_);
  devices_.erase(deviceId);
}

std::vector<InMemoryDeviceRegistry::OpenRequest> InMemoryDeviceRegistry::OpenRequests() const {
  std::scoped_lock lock(mutex_);
  return openRequests_;
}

AsyncOperation<std::shared_ptr<CustomDevice>> InMemoryDeviceRegistry::Open(const std::string& deviceId,
                                                                           DeviceAccessMode access,
                                                                           DeviceSharingMode sharing) {
  std::shared_ptr<InMemoryDevice> device;
  {
    std::scoped_lock lock(mutex_);
    // Logged before the lookup, so failed opens are listed too.
    openRequests_.push_back({deviceId, access, sharing});
    if (auto found = devices_.find(deviceId); found != devices_.end()) device = found->second;
  }
  if (!device) {
    return AsyncOperation<std::shared_ptr<CustomDevice>>::Failed(
        FailureException(failure::kDeviceNotFound, "no device at " + deviceId));
  }
  // Called with the lock released, so the device may use the registry; the shared pointer keeps it
  // alive through a concurrent Remove.
  return device->Open();
}

}  // namespace platform::simulated
