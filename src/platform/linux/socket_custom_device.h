#pragma once

#include <memory>
#include <string>

#include "platform/custom_device.h"
#include "platform/linux/worker_loop.h"

namespace platform::linux_backend {

class OpenTurns;

// Opens device interfaces published as Unix stream sockets: the identifier
// is the socket's path, and each open is a connection of its own. Opens of
// one device beyond a few live connections wait their turn.
class SocketCustomDeviceBackend : public CustomDeviceBackend {
 public:
  explicit SocketCustomDeviceBackend(std::shared_ptr<WorkerLoop> loop);

  AsyncOperation<std::shared_ptr<CustomDevice>> Open(const std::string& deviceId, DeviceAccessMode access,
                                                     DeviceSharingMode sharing) override;

 private:
  std::shared_ptr<WorkerLoop> loop_;
  std::shared_ptr<OpenTurns> turns_;
};

}  // namespace platform::linux_backend
