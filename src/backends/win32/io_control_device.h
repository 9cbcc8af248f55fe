#pragma once

#include <chrono>
#include <memory>

#include "backends/win32/device_io_functions.h"
#include "platform/custom_device.h"

namespace platform::win32 {

class DeviceChannels;

// Device interfaces opened by their symbolic link with CreateFileW, for
// overlapped I/O. Each interface has one channel: the first open of it opens
// the handle on a pool thread and every later open hands out the same handle,
// as long as the device stays. A request the driver answers at once completes
// where it was sent; one it holds completes on the thread pool's I/O. Either
// way it reaches the caller through AsyncOperation::Then.
// The channel closes, cancelling what is in flight, when its device is about
// to go (a query-remove: the handle must not refuse it; remove-pending,
// remove-complete, the interface's removal) or a request finds it gone; the
// next open opens it again, and so does a failed query-remove. Notices reach
// a message-only window of the thread of the first open, the UI thread.
// A request the driver holds longer than `abandonAfter` is cancelled
// (CancelIoEx) by a sweep of every request in flight, a timer of that same
// window, and fails as aborted.
class IoControlDeviceBackend : public CustomDeviceBackend {
 public:
  static constexpr std::chrono::milliseconds kAbandonAfter{30000};
  explicit IoControlDeviceBackend(DeviceIoFunctions functions = SystemDeviceIoFunctions(),
                                  std::chrono::milliseconds abandonAfter = kAbandonAfter);
  ~IoControlDeviceBackend() override;
  AsyncOperation<std::shared_ptr<CustomDevice>> Open(const std::string& deviceId, DeviceAccessMode access,
                                                     DeviceSharingMode sharing) override;

  // At exit, before the page and its dispatcher go: cancels every request in
  // flight and waits until their completions have run. False on timeout.
  bool CancelAndWait(std::chrono::milliseconds timeout);

 private:
  std::shared_ptr<DeviceChannels> channels_;
};

// CreateFileW's access and share flags for the platform's modes.
DWORD DesiredAccess(DeviceAccessMode access);
DWORD ShareMode(DeviceSharingMode sharing);

}  // namespace platform::win32
