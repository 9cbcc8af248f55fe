#include "backends/win32/io_control_device.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <utility>

#include "backends/win32/wide_text.h"
#include "backends/win32/win32_failure.h"
#include "platform/failure.h"

namespace platform::win32 {
namespace {

// The open handle and its thread-pool I/O. The device object and every
// request in flight share it, so it is closed only after the last completion.
class OpenHandle {
 public:
  OpenHandle(std::shared_ptr<const DeviceIoFunctions> functions, HANDLE handle)
      : functions(std::move(functions)), handle(handle) {}
  ~OpenHandle() {
    notice.reset();
    // No request is in flight here: each holds this object. CloseThreadpoolIo
    // may run inside the pool's own callback.
    if (io) functions->closeThreadpoolIo(io);
    if (!released) functions->closeHandle(handle);
  }
  OpenHandle(const OpenHandle&) = delete;
  OpenHandle& operator=(const OpenHandle&) = delete;

  // The device is about to go: what is in flight is cancelled (its
  // completions still come) and the handle closed now, not at the last
  // completion, so the removal is not refused for it.
  void Release() {
    std::scoped_lock lock(mutex);
    if (released) return;
    functions->cancelIo(handle, nullptr);
    functions->closeHandle(handle);
    released = true;
  }

  std::shared_ptr<const DeviceIoFunctions> functions;
  HANDLE handle;
  PTP_IO io = nullptr;
  std::shared_ptr<void> notice;  // the DBT_DEVTYP_HANDLE registration
  std::mutex mutex;              // the handle's use against its release
  bool released = false;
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
  std::shared_ptr<Buffer> input;
  std::shared_ptr<Buffer> output;
  AsyncCompleter<uint32_t> completer;
  // Cancels the request when the driver holds it too long; disarmed (and
  // waited for) before the request goes.
  std::shared_ptr<void> abandonTimer;
  std::shared_ptr<RequestsInFlight> inFlight;
};

}  // namespace

// Every request in flight of one backend, so that at exit all of them can be
// cancelled and waited for before the page and its dispatcher go.
class RequestsInFlight {
 public:
  void Add(Request* request) {
    std::scoped_lock lock(mutex_);
    requests_.insert(request);
  }
  void Remove(Request* request) {
    std::scoped_lock lock(mutex_);
    requests_.erase(request);
    if (requests_.empty()) none_.notify_all();
  }
  void CancelAll() {
    std::scoped_lock lock(mutex_);
    for (Request* request : requests_) {
      OpenHandle& device = *request->device;
      std::scoped_lock handleInUse(device.mutex);
      if (!device.released) device.functions->cancelIo(device.handle, request);
    }
  }
  bool WaitUntilNone(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return none_.wait_for(lock, timeout, [&] { return requests_.empty(); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable none_;
  std::set<Request*> requests_;
};

namespace {

void CALLBACK IoCompleted(PTP_CALLBACK_INSTANCE, PVOID, PVOID overlapped, ULONG result, ULONG_PTR transferred, PTP_IO) {
  std::unique_ptr<Request> request(static_cast<Request*>(static_cast<OVERLAPPED*>(overlapped)));
  request->abandonTimer.reset();
  request->inFlight->Remove(request.get());
  if (result != NO_ERROR) {
    request->completer.Fail(FailureException(FailureFromWin32Error(result), "I/O control failed"));
  } else if (transferred > request->output->Capacity()) {
    request->completer.Fail(FailureException(failure::kGeneric, "the driver returned more than the buffer holds"));
  } else {
    request->completer.Complete(static_cast<uint32_t>(transferred));
  }
}

class IoControlDevice : public CustomDevice {
 public:
  IoControlDevice(std::shared_ptr<OpenHandle> device, std::chrono::milliseconds abandonAfter,
                  std::shared_ptr<RequestsInFlight> inFlight)
      : device_(std::move(device)), abandonAfter_(abandonAfter), inFlight_(std::move(inFlight)) {}

  AsyncOperation<uint32_t> SendIOControlAsync(const IOControlCode& code, std::shared_ptr<Buffer> input,
                                              std::shared_ptr<Buffer> output) override {
    if (!input || !output) ThrowFailure(failure::kInvalidArgument, "I/O control without a buffer");
    auto [operation, completer] = MakeAsyncOperation<uint32_t>();
    const auto& f = *device_->functions;
    auto request = std::make_unique<Request>(device_, std::move(input), std::move(output), completer);
    // Armed before the call: the completion may come before the call returns.
    // The timer ends before the request (see IoCompleted), so the pointers hold.
    request->abandonTimer = f.startTimer(abandonAfter_, [handle = device_.get(), overlapped = request.get()] {
      handle->functions->cancelIo(handle->handle, overlapped);
    });
    request->inFlight = inFlight_;
    inFlight_->Add(request.get());  // before the handle's lock: CancelAll takes them in this order
    std::unique_lock handleInUse(device_->mutex);
    if (device_->released) {
      handleInUse.unlock();
      inFlight_->Remove(request.get());
      request->abandonTimer.reset();
      completer.Fail(FailureException(failure::kDeviceNotFound, "the device is being removed"));
      return operation;
    }
    f.startThreadpoolIo(device_->io);
    const BOOL done =
        f.deviceIoControl(device_->handle, code.ControlCode(), request->input->Bytes().data(), request->input->Length(),
                          request->output->Bytes().data(), request->output->Capacity(), request.get());
    const DWORD error = done ? static_cast<DWORD>(NO_ERROR) : f.getLastError();
    handleInUse.unlock();
    // ERROR_MORE_DATA is the driver's warning status: the I/O completed, and
    // its completion is queued like a success's (measured with the test driver).
    if (done || error == ERROR_IO_PENDING || error == ERROR_MORE_DATA) {
      // Success or not, the completion now belongs to the pool's callback.
      request.release();
    } else {
      inFlight_->Remove(request.get());
      request->abandonTimer.reset();
      f.cancelThreadpoolIo(device_->io);
      completer.Fail(FailureException(FailureFromWin32Error(error), "I/O control refused"));
    }
    return operation;
  }

 private:
  std::shared_ptr<OpenHandle> device_;
  std::chrono::milliseconds abandonAfter_;
  std::shared_ptr<RequestsInFlight> inFlight_;
};

void OpenOnWorker(const std::shared_ptr<const DeviceIoFunctions>& functions, const std::wstring& path, DWORD access,
                  DWORD share, std::chrono::milliseconds abandonAfter, const std::shared_ptr<HandleNotices>& notices,
                  const std::shared_ptr<RequestsInFlight>& inFlight,
                  const AsyncCompleter<std::shared_ptr<CustomDevice>>& completer) {
  const auto& f = *functions;
  HANDLE handle = f.createFile(path.c_str(), access, share, FILE_FLAG_OVERLAPPED);
  if (handle == INVALID_HANDLE_VALUE) {
    completer.Fail(FailureException(OpenFailureFromWin32Error(f.getLastError()), "cannot open the device"));
    return;
  }
  auto device = std::make_shared<OpenHandle>(functions, handle);
  device->io = f.createThreadpoolIo(handle, IoCompleted, nullptr);
  if (!device->io) {
    const DWORD error = f.getLastError();
    completer.Fail(FailureException(FailureFromWin32Error(error), "cannot bind the device to the thread pool"));
    return;
  }
  if (notices) {
    device->notice = notices->Watch(handle, [weak = std::weak_ptr<OpenHandle>(device)] {
      if (auto open = weak.lock()) open->Release();
    });
  }
  completer.Complete(std::make_shared<IoControlDevice>(std::move(device), abandonAfter, inFlight));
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
  return GENERIC_READ | GENERIC_WRITE;
}

DWORD ShareMode(DeviceSharingMode sharing) {
  return sharing == DeviceSharingMode::Exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
}

IoControlDeviceBackend::IoControlDeviceBackend(DeviceIoFunctions functions, std::chrono::milliseconds abandonAfter)
    : functions_(std::make_shared<const DeviceIoFunctions>(std::move(functions))),
      abandonAfter_(abandonAfter),
      inFlight_(std::make_shared<RequestsInFlight>()) {}

bool IoControlDeviceBackend::CancelAndWait(std::chrono::milliseconds timeout) {
  inFlight_->CancelAll();
  return inFlight_->WaitUntilNone(timeout);
}

std::shared_ptr<HandleNotices> IoControlDeviceBackend::Notices() {
  if (!functions_->registerHandleNotice || !functions_->unregisterHandleNotice) return nullptr;
  // Its thread starts with the first open, not with the backend.
  std::call_once(noticesStarted_, [this] {
    notices_ = std::make_shared<HandleNotices>(functions_->registerHandleNotice, functions_->unregisterHandleNotice);
  });
  return notices_;
}

AsyncOperation<std::shared_ptr<CustomDevice>> IoControlDeviceBackend::Open(const std::string& deviceId,
                                                                           DeviceAccessMode access,
                                                                           DeviceSharingMode sharing) {
  auto [operation, completer] = MakeAsyncOperation<std::shared_ptr<CustomDevice>>();
  // CreateFileW waits for the driver: never on the UI thread.
  const bool queued = functions_->submitWork(
      [functions = functions_, path = Widen(deviceId), desired = DesiredAccess(access), share = ShareMode(sharing),
       abandonAfter = abandonAfter_, notices = Notices(), inFlight = inFlight_,
       completer] { OpenOnWorker(functions, path, desired, share, abandonAfter, notices, inFlight, completer); });
  if (!queued) {
    completer.Fail(FailureException(FailureFromWin32Error(functions_->getLastError()), "cannot queue the open"));
  }
  return operation;
}

}  // namespace platform::win32
