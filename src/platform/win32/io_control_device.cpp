/*
 * Opens devices on a pool worker and sends them overlapped I/O controls that finish on the thread
 * pool. Open queues OpenOnWorker, which creates the handle, binds it to thread-pool I/O and
 * completes with an IoControlDevice. SendIOControlAsync gives up a heap-allocated Request to the
 * pending call, and IoCompleted takes it back to complete or fail the operation. The Windows calls
 * go through the DeviceIoFunctions table that all these objects share.
 */
#include "platform/win32/io_control_device.h"

#include <utility>

#include "platform/failure.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_failure.h"

namespace platform::win32 {
namespace {

// The open handle and its thread-pool I/O. The device object and every
// request in flight share it, so it is closed only after the last completion.
class OpenHandle {
 public:
  OpenHandle(std::shared_ptr<const DeviceIoFunctions> functions, HANDLE handle)
      : functions(std::move(functions)), handle(handle) {}
  ~OpenHandle() {
    // No request is in flight here: each holds this object. CloseThreadpoolIo
    // may run inside the pool's own callback.
    if (io) functions->closeThreadpoolIo(io);
    functions->closeHandle(handle);
  }
  // A copy would close the same handle twice.
  OpenHandle(const OpenHandle&) = delete;
  OpenHandle& operator=(const OpenHandle&) = delete;

  std::shared_ptr<const DeviceIoFunctions> functions;
  HANDLE handle;
  // Stays null when binding to the pool fails; the destructor then closes only the handle.
  PTP_IO io = nullptr;
};

// One I/O control in flight. The OVERLAPPED comes first, as the base, so the
// completion's pointer leads back to the request.
struct Request : OVERLAPPED {
  Request(std::shared_ptr<OpenHandle> device, std::shared_ptr<Buffer> input, std::shared_ptr<Buffer> output,
          AsyncCompleter<uint32_t> completer)
      : OVERLAPPED{},
        device(std::move(device)),
        input(std::move(input)),
        output(std::move(output)),
        completer(std::move(completer)) {}
  std::shared_ptr<OpenHandle> device;
  // Both buffers are held here because the driver may use their memory after SendIOControlAsync
  // has returned and the caller has dropped its own references.
  std::shared_ptr<Buffer> input;
  std::shared_ptr<Buffer> output;
  AsyncCompleter<uint32_t> completer;
};

void CALLBACK IoCompleted(PTP_CALLBACK_INSTANCE, PVOID, PVOID overlapped, ULONG result, ULONG_PTR transferred, PTP_IO) {
  // Takes back the ownership given up in SendIOControlAsync, so the request and its share of the
  // device are freed on every path. The pointer is cast first to the OVERLAPPED that was passed,
  // then down to the Request around it.
  std::unique_ptr<Request> request(static_cast<Request*>(static_cast<OVERLAPPED*>(overlapped)));
  if (result != NO_ERROR) {
    request->completer.Fail(FailureException(FailureFromWin32Error(result), "I/O control failed"));
  } else if (transferred > request->output->Capacity()) {
    // With an output capacity of 16, a count of 20 ends here, while 16 completes normally.
    request->completer.Fail(FailureException(failure::kGeneric, "the driver returned more than the buffer holds"));
  } else {
    request->completer.Complete(static_cast<uint32_t>(transferred));
  }
}

class IoControlDevice : public CustomDevice {
 public:
  explicit IoControlDevice(std::shared_ptr<OpenHandle> device) : device_(std::move(device)) {}

  AsyncOperation<uint32_t> SendIOControlAsync(const IOControlCode& code, std::shared_ptr<Buffer> input,
                                              std::shared_ptr<Buffer> output) override {
    if (!input || !output) ThrowFailure(failure::kInvalidArgument, "I/O control without a buffer");
    auto [operation, completer] = MakeAsyncOperation<uint32_t>();
    const auto& f = *device_->functions;
    // The completer is copied, not moved, because the refusal path below still needs it.
    auto request = std::make_unique<Request>(device_, std::move(input), std::move(output), completer);
    // Must precede every overlapped call on the handle, so that the pool expects the completion.
    // Each start is matched by one callback or by the cancel below.
    f.startThreadpoolIo(device_->io);
    const BOOL done =
        f.deviceIoControl(device_->handle, code.ControlCode(), request->input->Bytes().data(), request->input->Length(),
                          request->output->Bytes().data(), request->output->Capacity(), request.get());
    // Read at once, before another call can replace the thread's last error.
    const DWORD error = done ? static_cast<DWORD>(NO_ERROR) : f.getLastError();
    // The callback may already have run on another thread and freed the request, so nothing from
    // here on may read through the pointer; release only forgets it.
    if (done || error == ERROR_IO_PENDING) {
      // Success or not, the completion now belongs to the pool's callback.
      request.release();
    } else {
      // A refused call brings no callback, so the start is taken back here and the unique_ptr
      // still frees the request.
      f.cancelThreadpoolIo(device_->io);
      completer.Fail(FailureException(FailureFromWin32Error(error), "I/O control refused"));
    }
    return operation;
  }

 private:
  std::shared_ptr<OpenHandle> device_;
};

void OpenOnWorker(const std::shared_ptr<const DeviceIoFunctions>& functions, const std::wstring& path, DWORD access,
                  DWORD share, const AsyncCompleter<std::shared_ptr<CustomDevice>>& completer) {
  const auto& f = *functions;
  // Without the overlapped flag the handle could not be bound to the thread pool's I/O.
  HANDLE handle = f.createFile(path.c_str(), access, share, FILE_FLAG_OVERLAPPED);
  if (handle == INVALID_HANDLE_VALUE) {
    completer.Fail(FailureException(OpenFailureFromWin32Error(f.getLastError()), "cannot open the device"));
    return;
  }
  auto device = std::make_shared<OpenHandle>(functions, handle);
  device->io = f.createThreadpoolIo(handle, IoCompleted, nullptr);
  if (!device->io) {
    // Saved before anything else runs. The handle is closed on return, when the only reference to
    // the OpenHandle goes.
    const DWORD error = f.getLastError();
    completer.Fail(FailureException(FailureFromWin32Error(error), "cannot bind the device to the thread pool"));
    return;
  }
  completer.Complete(std::make_shared<IoControlDevice>(std::move(device)));
}
}  // namespace

DWORD DesiredAccess(DeviceAccessMode access) {
  switch (access) {
    case DeviceAccessMode::Read:
      return GENERIC_READ;
    case DeviceAccessMode::Write:
      return GENERIC_WRITE;
    case DeviceAccessMode::ReadWrite:
      break;
  }
  // Reached for ReadWrite, and for a value outside the enum.
  return GENERIC_READ | GENERIC_WRITE;
}

DWORD ShareMode(DeviceSharingMode sharing) {
  // A share mode of 0 makes other opens of the device fail while this handle is open.
  return sharing == DeviceSharingMode::Exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
}

IoControlDeviceBackend::IoControlDeviceBackend(DeviceIoFunctions functions)
    : functions_(std::make_shared<const DeviceIoFunctions>(std::move(functions))) {}

AsyncOperation<std::shared_ptr<CustomDevice>> IoControlDeviceBackend::Open(const std::string& deviceId,
                                                                           DeviceAccessMode access,
                                                                           DeviceSharingMode sharing) {
  // The work captures its own copies of the table, path, flags and completer, so it needs neither
  // the backend nor the caller's string once queued.
  auto [operation, completer] = MakeAsyncOperation<std::shared_ptr<CustomDevice>>();
  // CreateFileW waits for the driver: never on the UI thread.
  const bool queued = functions_->submitWork([functions = functions_, path = Widen(deviceId),
                                              desired = DesiredAccess(access), share = ShareMode(sharing),
                                              completer] { OpenOnWorker(functions, path, desired, share, completer); });
  if (!queued) {
    // Work that was not queued will never complete the operation, so it has to fail here or the
    // caller would wait forever.
    completer.Fail(FailureException(FailureFromWin32Error(functions_->getLastError()), "cannot queue the open"));
  }
  return operation;
}

}  // namespace platform::win32
