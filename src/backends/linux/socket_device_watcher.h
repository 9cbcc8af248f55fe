#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backends/linux/ui_thread_loop.h"
#include "platform/device_watcher.h"

namespace platform::linux_backend {

// Watches the device directory for interface sockets with inotify, on the
// UI thread's loop, which is where its events are raised; started and
// stopped there too.
class SocketDeviceWatcherBackend : public DeviceWatcherBackend {
 public:
  // `directory` empty: the device directory from the environment, read when
  // a watcher is created.
  explicit SocketDeviceWatcherBackend(std::shared_ptr<UiThreadLoop> loop, std::string directory = {});

  std::shared_ptr<DeviceWatcher> CreateWatcher(const std::string& aqsFilter) override;

 private:
  std::shared_ptr<UiThreadLoop> loop_;
  std::string directory_;
};

}  // namespace platform::linux_backend
