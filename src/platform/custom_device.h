#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/async_operation.h"
#include "platform/buffer.h"
#include "platform/io_control_code.h"

namespace platform {

enum class DeviceAccessMode { Read, Write, ReadWrite };
enum class DeviceSharingMode { Shared, Exclusive };

// An opened device interface that takes I/O controls. Operations complete
// later, never inside the call that started them (on Linux on the UI
// thread's loop, on Windows on the system's threads); callers take the
// result through AsyncOperation::Then, on the dispatcher they name.
class CustomDevice {
 public:
  virtual ~CustomDevice() = default;

  // Opens the interface with this identifier. Fails with kInvalidArgument for
  // an empty identifier, kDeviceNotFound when nothing answers at it.
  static AsyncOperation<std::shared_ptr<CustomDevice>> FromIdAsync(const std::string& deviceId, DeviceAccessMode access,
                                                                   DeviceSharingMode sharing);

  // An AQS filter text selecting the interfaces of this interface class.
  static std::string GetDeviceSelector(std::string_view interfaceClass);

  // Sends one I/O control; yields the byte count the driver returned into
  // `output`. The buffers stay alive until the operation completes.
  virtual AsyncOperation<uint32_t> SendIOControlAsync(const IOControlCode& code, std::shared_ptr<Buffer> input,
                                                      std::shared_ptr<Buffer> output) = 0;
};

// What a backend provides behind CustomDevice's static operations.
class CustomDeviceBackend {
 public:
  virtual ~CustomDeviceBackend() = default;
  virtual AsyncOperation<std::shared_ptr<CustomDevice>> Open(const std::string& deviceId, DeviceAccessMode access,
                                                             DeviceSharingMode sharing) = 0;
};

// The process's backend; set once at start-up (tests swap it per fixture).
void SetCustomDeviceBackend(std::shared_ptr<CustomDeviceBackend> backend);

}  // namespace platform
