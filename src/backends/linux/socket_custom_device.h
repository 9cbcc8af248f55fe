#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "backends/linux/ui_thread_loop.h"
#include "platform/custom_device.h"

namespace platform::linux_backend {

class TouchpadLinks;

// How long a driver may keep the application waiting.
struct DeviceTimeouts {
  // From a request's turn on its connection to its whole answer.
  std::chrono::milliseconds answer{30000};
  // For a connect the driver's full backlog keeps putting off.
  std::chrono::milliseconds connect{30000};
  // A connection whose front request has waited this long takes no new
  // opens: they go on a new connection, so one unanswered request does not
  // hold up a retry for the whole answer time-out.
  std::chrono::milliseconds stall{1000};
  // A connection nobody holds is closed after this long.
  std::chrono::milliseconds idle{20000};
};

// Opens device interfaces published as Unix stream sockets: the identifier
// is the socket's path. The backend keeps one connection to each device and
// sends the requests of every open of it there, in order; an open beyond a
// few live ones waits its turn, and holds it until its device object is
// gone and its last request is answered, failed or abandoned. A connection
// that breaks fails the requests on it; the next open connects again. Only a
// socket in a folder of this user's, not writable by others, and served by
// this user or root is connected to; anything else fails as access denied.
class SocketCustomDeviceBackend : public CustomDeviceBackend {
 public:
  explicit SocketCustomDeviceBackend(std::shared_ptr<UiThreadLoop> loop, DeviceTimeouts timeouts = {});
  ~SocketCustomDeviceBackend() override;
  SocketCustomDeviceBackend(const SocketCustomDeviceBackend&) = delete;
  SocketCustomDeviceBackend& operator=(const SocketCustomDeviceBackend&) = delete;

  AsyncOperation<std::shared_ptr<CustomDevice>> Open(const std::string& deviceId, DeviceAccessMode access,
                                                     DeviceSharingMode sharing) override;

 private:
  std::shared_ptr<UiThreadLoop> loop_;
  DeviceTimeouts timeouts_;
  std::unique_ptr<TouchpadLinks> links_;
};

}  // namespace platform::linux_backend
