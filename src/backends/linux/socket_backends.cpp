/*
 * Installs the socket backends for opening and for watching devices, both on one shared loop
 * object that their shared pointers keep alive.
 */
#include "backends/linux/socket_backends.h"

#include <memory>

#include "backends/linux/socket_custom_device.h"
#include "backends/linux/socket_device_watcher.h"

namespace platform::linux_backend {

void UseSocketDeviceBackends() {
  auto loop = std::make_shared<UiThreadLoop>();
  SetCustomDeviceBackend(std::make_shared<SocketCustomDeviceBackend>(loop));
  SetDeviceWatcherBackend(std::make_shared<SocketDeviceWatcherBackend>(loop));
}

}  // namespace platform::linux_backend
