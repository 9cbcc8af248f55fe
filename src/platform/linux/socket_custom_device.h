#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/custom_device.h"
#include "platform/linux/worker_loop.h"

namespace platform::linux_backend {

class OpenTurns;

// How long a driver may keep the application waiting.
struct DeviceTimeouts {
  // From a request's turn on its connection to its whole answer.
  std::chrono::milliseconds answer{30000};
  // For a connect the driver's full backlog keeps putting off.
  std::chrono::milliseconds connect{30000};
};

// Opens device interfaces published as Unix stream sockets: the identifier
// is the socket's path, and each open is a connection of its own. Opens of
// one device beyond a few live connections wait their turn; a connection
// holds its turn until its last request is answered, failed or abandoned.
// Only a socket in a folder of this user's, not writable by others, and
// served by this user or root is opened; anything else fails as access denied.
class SocketCustomDeviceBackend : public CustomDeviceBackend {
 public:
  explicit SocketCustomDeviceBackend(std::shared_ptr<WorkerLoop> loop, DeviceTimeouts timeouts = {});

  AsyncOperation<std::shared_ptr<CustomDevice>> Open(const std::string& deviceId, DeviceAccessMode access,
                                                     DeviceSharingMode sharing) override;

 private:
  std::shared_ptr<WorkerLoop> loop_;
  std::shared_ptr<OpenTurns> turns_;
  DeviceTimeouts timeouts_;
};

}  // namespace platform::linux_backend
