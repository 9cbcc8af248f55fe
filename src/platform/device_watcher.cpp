/*
 * Forwards watcher creation to one process-wide backend, which has to be installed first; without
 * one, creation fails with kNotImplemented.
 */
#include "platform/device_watcher.h"

#include <utility>

#include "platform/failure.h"

namespace platform {
namespace {
std::shared_ptr<DeviceWatcherBackend>& Backend() {
  static std::shared_ptr<DeviceWatcherBackend> backend;
  return backend;
}
}  // namespace

void SetDeviceWatcherBackend(std::shared_ptr<DeviceWatcherBackend> backend) { Backend() = std::move(backend); }

std::shared_ptr<DeviceWatcher> DeviceInformation::CreateWatcher(const std::string& aqsFilter) {
  // This copy shares ownership, so the backend outlives the call even if CreateWatcher itself
  // replaces it.
  auto backend = Backend();
  if (!backend) ThrowFailure(failure::kNotImplemented, "no device watcher backend");
  return backend->CreateWatcher(aqsFilter);
}

}  // namespace platform
