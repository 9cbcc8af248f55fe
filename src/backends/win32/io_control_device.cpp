#include "backends/win32/io_control_device.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cwchar>
#include <cwctype>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backends/win32/handle_notices.h"
#include "backends/win32/interface_list.h"
#include "backends/win32/wide_text.h"
#include "backends/win32/win32_failure.h"
#include "platform/failure.h"

namespace platform::win32 {
namespace {

// One CreateFileW and its thread-pool I/O. The channel and every device and
// request in flight on it share it, so the pool's I/O is closed only after
// the last completion.
class OpenHandle {
 public:
  OpenHandle(std::shared_ptr<const DeviceIoFunctions> functions, HANDLE handle)
      : functions(std::move(functions)), handle(handle) {}
  ~OpenHandle() {
    // No request is in flight here: each holds this object. CloseThreadpoolIo
    // may run inside the pool's own callback.
    if (io) functions->closeThreadpoolIo(io);
    if (!released) functions->closeHandle(handle);
  }
  OpenHandle(const OpenHandle&) = delete;
  OpenHandle& operator=(const OpenHandle&) = delete;

  // What is in flight is cancelled (its completions still come) and the
  // handle closed now, not at the last completion.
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
  bool skipOnSuccess = false;
  std::mutex mutex;  // the handle's use against its release
  bool released = false;
  // A request found the device gone: the next open closes this handle and
  // opens the interface again.
  std::atomic<bool> gone{false};
};

class RequestsInFlight;

// One I/O control in flight. The OVERLAPPED comes first, as the base, so the
// completion's pointer leads back to the request.
struct Request : OVERLAPPED {
  Request(std::shared_ptr<OpenHandle> device, std::shared_ptr<Buffer> input, std::shared_ptr<Buffer> output,
          AsyncCompleter<uint32_t> completer, std::shared_ptr<RequestsInFlight> inFlight, ULONGLONG sent)
      : OVERLAPPED{},
        device(std::move(device)),
        input(std::move(input)),
        output(std::move(output)),
        completer(std::move(completer)),
        inFlight(std::move(inFlight)),
        sent(sent) {}
  std::shared_ptr<OpenHandle> device;
  std::shared_ptr<Buffer> input;
  std::shared_ptr<Buffer> output;
  AsyncCompleter<uint32_t> completer;
  std::shared_ptr<RequestsInFlight> inFlight;
  ULONGLONG sent;          // tick count
  bool abandoned = false;  // under the in-flight lock
  // Who ends the request, when the sender and the pool's completion may
  // meet: whichever comes second (see Handover).
  enum : int { kUndecided, kPoolOwns, kEndedAtCall, kCompletionCame };
  std::atomic<int> owner{kUndecided};
  DWORD completedWith = NO_ERROR;  // written by a completion that came first
  ULONG_PTR completedBytes = 0;
};

// Every request in flight of one backend: the abandon sweep goes over them,
// and at exit all of them are cancelled and waited for before the page and
// its dispatcher go.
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
    for (Request* request : requests_) Cancel(*request);
  }
  // Cancels each request held `abandonAfter` or longer, once.
  void Sweep(ULONGLONG now, std::chrono::milliseconds abandonAfter) {
    std::scoped_lock lock(mutex_);
    for (Request* request : requests_) {
      if (request->abandoned || now - request->sent < static_cast<ULONGLONG>(abandonAfter.count())) continue;
      request->abandoned = true;
      Cancel(*request);
    }
  }
  bool WaitUntilNone(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return none_.wait_for(lock, timeout, [&] { return requests_.empty(); });
  }

 private:
  static void Cancel(Request& request) {
    OpenHandle& device = *request.device;
    std::scoped_lock handleInUse(device.mutex);
    if (!device.released) device.functions->cancelIo(device.handle, &request);
  }

  std::mutex mutex_;
  std::condition_variable none_;
  std::set<Request*> requests_;
};

// Errors that say the handle's device has gone for good.
bool DeviceGone(DWORD error) {
  return error == ERROR_DEVICE_NOT_CONNECTED || error == ERROR_DEVICE_REMOVED || error == ERROR_DEV_NOT_EXIST;
}

void Finish(Request& request, DWORD result, ULONG_PTR transferred) {
  request.inFlight->Remove(&request);
  if (result != NO_ERROR) {
    if (DeviceGone(result)) request.device->gone = true;
    request.completer.Fail(FailureException(FailureFromWin32Error(result), "I/O control failed"));
  } else if (transferred > request.output->Capacity()) {
    request.completer.Fail(FailureException(failure::kGeneric, "the driver returned more than the buffer holds"));
  } else {
    request.completer.Complete(static_cast<uint32_t>(transferred));
  }
}

void CALLBACK IoCompleted(PTP_CALLBACK_INSTANCE, PVOID, PVOID overlapped, ULONG result, ULONG_PTR transferred, PTP_IO) {
  auto* request = static_cast<Request*>(static_cast<OVERLAPPED*>(overlapped));
  request->completedWith = result;
  request->completedBytes = transferred;
  switch (request->owner.exchange(Request::kCompletionCame)) {
    case Request::kPoolOwns:
      Finish(*request, result, transferred);
      delete request;
      break;
    case Request::kEndedAtCall:
      delete request;
      break;
    default:
      break;  // the sender has not let go yet: it ends the request
  }
}

// The sender lets go of a request the pool's completion ends; if the
// completion came already, the sender ends it here.
void Handover(std::unique_ptr<Request> request) {
  Request* mine = request.release();
  if (mine->owner.exchange(Request::kPoolOwns) != Request::kCompletionCame) return;
  Finish(*mine, mine->completedWith, mine->completedBytes);
  delete mine;
}

class IoControlDevice : public CustomDevice {
 public:
  IoControlDevice(std::shared_ptr<OpenHandle> device, std::shared_ptr<RequestsInFlight> inFlight)
      : device_(std::move(device)), inFlight_(std::move(inFlight)) {}

  AsyncOperation<uint32_t> SendIOControlAsync(const IOControlCode& code, std::shared_ptr<Buffer> input,
                                              std::shared_ptr<Buffer> output) override {
    if (!input || !output) ThrowFailure(failure::kInvalidArgument, "I/O control without a buffer");
    auto [operation, completer] = MakeAsyncOperation<uint32_t>();
    const auto& f = *device_->functions;
    auto request =
        std::make_unique<Request>(device_, std::move(input), std::move(output), completer, inFlight_, f.tickCount());
    // Listed before the call: the completion may come before the call returns.
    inFlight_->Add(request.get());  // before the handle's lock: the sweep takes them in this order
    std::unique_lock handleInUse(device_->mutex);
    if (device_->released) {
      handleInUse.unlock();
      inFlight_->Remove(request.get());
      completer.Fail(FailureException(failure::kDeviceNotFound, "the device is being removed"));
      return operation;
    }
    f.startThreadpoolIo(device_->io);
    const BOOL done =
        f.deviceIoControl(device_->handle, code.ControlCode(), request->input->Bytes().data(), request->input->Length(),
                          request->output->Bytes().data(), request->output->Capacity(), request.get());
    const DWORD error = done ? static_cast<DWORD>(NO_ERROR) : f.getLastError();
    handleInUse.unlock();
    if (done && device_->skipOnSuccess) {
      // Answered at once, and no completion is queued for it: it ends here,
      // and its continuation still runs from the dispatcher.
      f.cancelThreadpoolIo(device_->io);
      Finish(*request, NO_ERROR, request->InternalHigh);
    } else if (error == ERROR_MORE_DATA && device_->skipOnSuccess) {
      // The driver's warning status: the I/O completed with the answer's
      // bytes. Whether a completion is still queued differs (Wine queues
      // none; Windows may), so the request ends here and what is left of it,
      // the OVERLAPPED alone, waits for a completion that may not come.
      Finish(*request, ERROR_MORE_DATA, request->InternalHigh);
      request->device.reset(), request->input.reset(), request->output.reset(), request->inFlight.reset();
      Request* left = request.release();
      if (left->owner.exchange(Request::kEndedAtCall) == Request::kCompletionCame) delete left;
    } else if (done || error == ERROR_IO_PENDING || error == ERROR_MORE_DATA) {
      // ERROR_MORE_DATA is the driver's warning status: the I/O completed,
      // and its completion is queued like a success's (measured with the
      // test driver). Success or not, the completion now ends it.
      Handover(std::move(request));
    } else {
      f.cancelThreadpoolIo(device_->io);
      inFlight_->Remove(request.get());
      if (DeviceGone(error)) device_->gone = true;
      completer.Fail(FailureException(FailureFromWin32Error(error), "I/O control refused"));
    }
    return operation;
  }

 private:
  std::shared_ptr<OpenHandle> device_;
  std::shared_ptr<RequestsInFlight> inFlight_;
};

// One interface opened with one access and sharing.
struct Channel {
  enum class State { Closed, Opening, Open, Removing };
  std::wstring path;
  DWORD access = 0;
  DWORD share = 0;
  State state = State::Closed;
  std::shared_ptr<OpenHandle> handle;  // while Open
  // Its handle's notice registration: kept through a query-remove, so that a
  // failed one is told.
  HDEVNOTIFY notice = nullptr;
  std::vector<AsyncCompleter<std::shared_ptr<CustomDevice>>> waiting;  // opens made while Opening
};

std::wstring Folded(std::wstring text) {
  // Notices and listings may spell a link in different cases.
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
  return text;
}

std::wstring GuidKey(const GUID& guid) {
  wchar_t text[40];
  swprintf(text, 40, L"%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", guid.Data1, guid.Data2, guid.Data3,
           guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6],
           guid.Data4[7]);
  return text;
}
}  // namespace

// The channels of one backend. All of their state is under one lock, held
// only to read and change it; the calls to the system are made outside it.
class DeviceChannels : public std::enable_shared_from_this<DeviceChannels> {
 public:
  DeviceChannels(std::shared_ptr<const DeviceIoFunctions> functions, std::chrono::milliseconds abandonAfter)
      : functions_(std::move(functions)),
        abandonAfter_(abandonAfter),
        inFlight_(std::make_shared<RequestsInFlight>()) {}

  ~DeviceChannels() {
    if (!functions_->unregisterNotice) return;
    for (auto& [key, channel] : channels_)
      if (channel->notice) functions_->unregisterNotice(channel->notice);
    for (auto& [key, notice] : classNotices_)
      if (notice) functions_->unregisterNotice(notice);
  }

  AsyncOperation<std::shared_ptr<CustomDevice>> Open(const std::wstring& path, DWORD access, DWORD share) {
    MakeNoticeWindow();
    auto [operation, completer] = MakeAsyncOperation<std::shared_ptr<CustomDevice>>();
    const std::wstring key = Folded(path) + L'|' + std::to_wstring(access) + L'|' + std::to_wstring(share);
    std::shared_ptr<Channel> channel;
    std::shared_ptr<OpenHandle> goneHandle;
    HDEVNOTIFY goneNotice = nullptr;
    {
      std::unique_lock lock(mutex_);
      auto& slot = channels_[key];
      if (!slot) {
        slot = std::make_shared<Channel>();
        slot->path = path, slot->access = access, slot->share = share;
      }
      channel = slot;
      if (channel->state == Channel::State::Open && channel->handle->gone) {
        goneHandle = std::exchange(channel->handle, nullptr);
        goneNotice = std::exchange(channel->notice, nullptr);
        channel->state = Channel::State::Closed;
      }
      switch (channel->state) {
        case Channel::State::Open:
          return AsyncOperation<std::shared_ptr<CustomDevice>>::Completed(
              std::make_shared<IoControlDevice>(channel->handle, inFlight_));
        case Channel::State::Removing:
          lock.unlock();
          completer.Fail(FailureException(failure::kDeviceNotFound, "the device is being removed"));
          return operation;
        case Channel::State::Opening:
          channel->waiting.push_back(completer);
          return operation;
        case Channel::State::Closed:
          channel->state = Channel::State::Opening;
          channel->waiting.push_back(completer);
          break;
      }
    }
    if (goneHandle) goneHandle->Release();
    if (goneNotice) Unregister(goneNotice);
    StartOpen(channel);
    return operation;
  }

  bool CancelAndWait(std::chrono::milliseconds timeout) {
    inFlight_->CancelAll();
    return inFlight_->WaitUntilNone(timeout);
  }

 private:
  void MakeNoticeWindow() {
    if (noticeWindowTried_.exchange(true)) return;
    try {
      const auto sweepEvery = std::max(abandonAfter_ / 6, std::chrono::milliseconds(USER_TIMER_MINIMUM));
      auto window =
          std::make_unique<HandleNotices>([this](const DeviceNotice& notice) { OnNotice(notice); },
                                          [functions = functions_, inFlight = inFlight_, abandonAfter = abandonAfter_] {
                                            inFlight->Sweep(functions->tickCount(), abandonAfter);
                                          },
                                          sweepEvery);
      std::scoped_lock lock(mutex_);
      window_ = std::move(window);
    } catch (const FailureException&) {
      // No window: devices are not watched (a gone one is noticed by its
      // requests' failures) and held requests are not abandoned.
    }
  }

  HWND NoticeWindow() {
    std::scoped_lock lock(mutex_);
    return window_ ? window_->Window() : nullptr;
  }

  // CreateFileW waits for the driver, RegisterDeviceNotificationW for Plug
  // and Play: never on the UI thread. The channel is Opening.
  void StartOpen(const std::shared_ptr<Channel>& channel) {
    const bool queued = functions_->submitWork([self = shared_from_this(), channel] { self->OpenOnWorker(channel); });
    if (!queued) OpenFailed(*channel, FailureFromWin32Error(functions_->getLastError()), "cannot queue the open");
  }

  void OpenFailed(Channel& channel, int32_t code, const char* what) {
    std::vector<AsyncCompleter<std::shared_ptr<CustomDevice>>> waiting;
    {
      std::scoped_lock lock(mutex_);
      channel.state = Channel::State::Closed;
      waiting.swap(channel.waiting);
    }
    for (const auto& completer : waiting) completer.Fail(FailureException(code, what));
  }

  void OpenOnWorker(const std::shared_ptr<Channel>& channel) {
    const auto& f = *functions_;
    HANDLE raw = f.createFile(channel->path.c_str(), channel->access, channel->share, FILE_FLAG_OVERLAPPED);
    if (raw == INVALID_HANDLE_VALUE) {
      OpenFailed(*channel, OpenFailureFromWin32Error(f.getLastError()), "cannot open the device");
      return;
    }
    auto handle = std::make_shared<OpenHandle>(functions_, raw);
    handle->io = f.createThreadpoolIo(raw, IoCompleted, nullptr);
    if (!handle->io) {
      const DWORD error = f.getLastError();
      handle.reset();
      OpenFailed(*channel, FailureFromWin32Error(error), "cannot bind the device to the thread pool");
      return;
    }
    handle->skipOnSuccess = f.skipCompletionOnSuccess && f.skipCompletionOnSuccess(raw);
    std::vector<AsyncCompleter<std::shared_ptr<CustomDevice>>> waiting;
    {
      std::scoped_lock lock(mutex_);
      channel->state = Channel::State::Open;
      channel->handle = handle;
      waiting.swap(channel->waiting);
    }
    for (const auto& completer : waiting) completer.Complete(std::make_shared<IoControlDevice>(handle, inFlight_));
    // The notices after the opens are answered: each is a Plug and Play call,
    // and the first requests need not wait for them.
    const HWND window = NoticeWindow();
    if (!window) return;
    if (f.registerHandleNotice && f.unregisterNotice) {
      if (const HDEVNOTIFY notice = f.registerHandleNotice(window, raw)) {
        bool kept = false;
        {
          std::scoped_lock lock(mutex_);
          // Unless the handle went in the meantime.
          if (channel->handle == handle && !channel->notice) kept = true, channel->notice = notice;
        }
        if (!kept) f.unregisterNotice(notice);
      }
    }
    WatchInterfaceClass(window, channel->path);
  }

  // Removals of the interface, once for each class: on a system that sends
  // no notices for a handle (Wine), this is how a channel learns its device
  // went.
  void WatchInterfaceClass(HWND window, const std::wstring& path) {
    const auto& f = *functions_;
    if (!f.registerInterfaceNotice || !f.unregisterNotice) return;
    const auto interfaceClass = InterfaceClassOfLink(path);
    if (!interfaceClass) return;
    const std::wstring key = GuidKey(*interfaceClass);
    {
      std::scoped_lock lock(mutex_);
      if (!classNotices_.emplace(key, nullptr).second) return;
    }
    const HDEVNOTIFY notice = f.registerInterfaceNotice(window, *interfaceClass);
    std::scoped_lock lock(mutex_);
    classNotices_[key] = notice;
  }

  // On the notice window's thread.
  void OnNotice(const DeviceNotice& notice) {
    using Kind = DeviceNotice::Kind;
    std::vector<std::shared_ptr<Channel>> affected;
    {
      std::scoped_lock lock(mutex_);
      const std::wstring link = Folded(notice.link);
      for (const auto& [key, channel] : channels_) {
        const bool named =
            notice.kind == Kind::InterfaceRemoved
                ? key.size() > link.size() && key.compare(0, link.size(), link) == 0 && key[link.size()] == L'|'
                : channel->notice && channel->notice == notice.registration;
        if (named) affected.push_back(channel);
      }
    }
    for (const auto& channel : affected) {
      switch (notice.kind) {
        case Kind::QueryRemove:
          Close(*channel, true);
          break;
        case Kind::QueryRemoveFailed:
          Reopen(channel);
          break;
        case Kind::RemovePending:
        case Kind::RemoveComplete:
        case Kind::InterfaceRemoved:
          Close(*channel, false);
          break;
      }
    }
  }

  // Cancels what is in flight and closes the handle. For a query-remove the
  // notice registration stays, so a failed removal is told.
  void Close(Channel& channel, bool removing) {
    std::shared_ptr<OpenHandle> handle;
    HDEVNOTIFY notice = nullptr;
    {
      std::scoped_lock lock(mutex_);
      if (channel.state != Channel::State::Open && channel.state != Channel::State::Removing) return;
      handle = std::exchange(channel.handle, nullptr);
      if (!removing) notice = std::exchange(channel.notice, nullptr);
      channel.state = removing ? Channel::State::Removing : Channel::State::Closed;
    }
    if (handle) handle->Release();
    if (notice) Unregister(notice);
  }

  void Reopen(const std::shared_ptr<Channel>& channel) {
    HDEVNOTIFY notice = nullptr;
    {
      std::scoped_lock lock(mutex_);
      if (channel->state != Channel::State::Removing) return;
      notice = std::exchange(channel->notice, nullptr);
      channel->state = Channel::State::Opening;
    }
    if (notice) Unregister(notice);
    StartOpen(channel);
  }

  // A Plug and Play call: off the notice window's thread when it can be.
  void Unregister(HDEVNOTIFY notice) {
    const auto& f = *functions_;
    if (!f.submitWork([functions = functions_, notice] { functions->unregisterNotice(notice); }))
      f.unregisterNotice(notice);
  }

  std::shared_ptr<const DeviceIoFunctions> functions_;
  std::chrono::milliseconds abandonAfter_;
  std::shared_ptr<RequestsInFlight> inFlight_;
  std::atomic<bool> noticeWindowTried_{false};
  std::mutex mutex_;
  std::unique_ptr<HandleNotices> window_;
  std::map<std::wstring, std::shared_ptr<Channel>> channels_;  // by folded path, access and sharing
  std::map<std::wstring, HDEVNOTIFY> classNotices_;
};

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
    : channels_(std::make_shared<DeviceChannels>(std::make_shared<const DeviceIoFunctions>(std::move(functions)),
                                                 abandonAfter)) {}

IoControlDeviceBackend::~IoControlDeviceBackend() = default;

bool IoControlDeviceBackend::CancelAndWait(std::chrono::milliseconds timeout) {
  return channels_->CancelAndWait(timeout);
}

AsyncOperation<std::shared_ptr<CustomDevice>> IoControlDeviceBackend::Open(const std::string& deviceId,
                                                                           DeviceAccessMode access,
                                                                           DeviceSharingMode sharing) {
  return channels_->Open(Widen(deviceId), DesiredAccess(access), ShareMode(sharing));
}

}  // namespace platform::win32
