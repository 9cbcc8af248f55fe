#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backends/linux/worker_loop.h"
#include "platform/device_watcher.h"

namespace platform::linux_backend {

// Watches the device directory for interface sockets with inotify, on the
// worker loop's thread, which is where its events are raised.
class SocketDeviceWatcherBackend : public DeviceWatcherBackend {
 public:
  // `directory` empty: the device directory from the environment, read when
  // a watcher is created.
  explicit SocketDeviceWatcherBackend(std::shared_ptr<WorkerLoop> loop, std::string directory = {});

  std::shared_ptr<DeviceWatcher> CreateWatcher(const std::string& aqsFilter) override;

 private:
  std::shared_ptr<WorkerLoop> loop_;
  std::string directory_;
};

}  // namespace platform::linux_backend
