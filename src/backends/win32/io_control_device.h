#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include "backends/win32/device_io_functions.h"
#include "backends/win32/handle_notices.h"
#include "platform/custom_device.h"

namespace platform::win32 {

class RequestsInFlight;

// Device interfaces opened by their symbolic link with CreateFileW, for
// overlapped I/O; each I/O control completes on the thread pool's I/O
// completion and reaches the caller through AsyncOperation::Then.
// A request the driver holds longer than `abandonAfter` is cancelled
// (CancelIoEx) and fails as aborted, so a hung driver keeps no handle open.
// A handle whose device is about to go (DBT_DEVTYP_HANDLE notices) has its
// requests cancelled and is closed at once.
class IoControlDeviceBackend : public CustomDeviceBackend {
 public:
  static constexpr std::chrono::milliseconds kAbandonAfter{30000};
  explicit IoControlDeviceBackend(DeviceIoFunctions functions = SystemDeviceIoFunctions(),
                                  std::chrono::milliseconds abandonAfter = kAbandonAfter);
  AsyncOperation<std::shared_ptr<CustomDevice>> Open(const std::string& deviceId, DeviceAccessMode access,
                                                     DeviceSharingMode sharing) override;

  // At exit, before the page and its dispatcher go: cancels every request in
  // flight and waits until their completions have run. False on timeout.
  bool CancelAndWait(std::chrono::milliseconds timeout);

 private:
  std::shared_ptr<HandleNotices> Notices();

  std::shared_ptr<const DeviceIoFunctions> functions_;
  std::chrono::milliseconds abandonAfter_;
  std::once_flag noticesStarted_;
  std::shared_ptr<HandleNotices> notices_;
  std::shared_ptr<RequestsInFlight> inFlight_;
};

// CreateFileW's access and share flags for the platform's modes.
DWORD DesiredAccess(DeviceAccessMode access);
DWORD ShareMode(DeviceSharingMode sharing);

}  // namespace platform::win32
