#pragma once

#include <memory>

#include "platform/custom_device.h"
#include "platform/win32/device_io_functions.h"

namespace platform::win32 {

// Device interfaces opened by their symbolic link with CreateFileW, for
// overlapped I/O; each I/O control completes on the thread pool's I/O
// completion and reaches the caller through AsyncOperation::Then.
class IoControlDeviceBackend : public CustomDeviceBackend {
 public:
  explicit IoControlDeviceBackend(DeviceIoFunctions functions = SystemDeviceIoFunctions());
  AsyncOperation<std::shared_ptr<CustomDevice>> Open(const std::string& deviceId, DeviceAccessMode access,
                                                     DeviceSharingMode sharing) override;

 private:
  std::shared_ptr<const DeviceIoFunctions> functions_;
};

// CreateFileW's access and share flags for the platform's modes.
DWORD DesiredAccess(DeviceAccessMode access);
DWORD ShareMode(DeviceSharingMode sharing);

}  // namespace platform::win32
