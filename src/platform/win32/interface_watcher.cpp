/*
 * Reports the device interfaces of one class as they come and go. Start runs a thread that makes a
 * message window, registers for notifications, lists what is present and then pumps messages until
 * Stop posts kStop. The listing and the notifications both go through Report, which uses present_
 * to drop repeats before raising Added or Removed on that thread. Stop may come from another
 * thread, so it shares window_ and stopRequested_ with Run under the mutex.
 */
#include "platform/win32/interface_watcher.h"

#include <cfgmgr32.h>
#include <dbt.h>

#include <algorithm>
#include <cwctype>
#include <utility>

#include "platform/win32/interface_list.h"
#include "platform/win32/message_window.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {
constexpr UINT kStop = WM_APP + 2;

std::optional<std::vector<std::wstring>> ListPresent(const GUID& interfaceClass) {
  GUID guid = interfaceClass;
  // The list may grow between the two calls: ask again while it does.
  for (int attempt = 0; attempt < 5; ++attempt) {
    ULONG size = 0;
    if (CM_Get_Device_Interface_List_SizeW(&size, &guid, nullptr, CM_GET_DEVICE_INTERFACE_LIST_PRESENT) != CR_SUCCESS) {
      return std::nullopt;
    }
    // A reported size of 0 still gives a buffer of one NUL.
    std::vector<wchar_t> list(std::max<ULONG>(size, 1), L'\0');
    const CONFIGRET result = CM_Get_Device_Interface_ListW(&guid, nullptr, list.data(), static_cast<ULONG>(list.size()),
                                                           CM_GET_DEVICE_INTERFACE_LIST_PRESENT);
    if (result == CR_SUCCESS) return SplitMultiString(list);
    // Only a list that outgrew its buffer is worth another round with a fresh size; after five of
    // them the caller gets nullopt, and Run then reports nothing as listed.
    if (result != CR_BUFFER_SMALL) return std::nullopt;
  }
  return std::nullopt;
}

HDEVNOTIFY RegisterArrivals(HWND window, const GUID& interfaceClass) {
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = interfaceClass;
  return RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

// The folded text serves only as the key in present_; the events carry the link as it was spelled.
std::wstring Folded(std::wstring text) {
  // Arrival messages and the list may spell a link in different cases.
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
  return text;
}
}  // namespace

InterfaceWatchFunctions SystemInterfaceWatchFunctions() {
  return {ListPresent, RegisterArrivals, [](HDEVNOTIFY notify) { UnregisterDeviceNotification(notify); }};
}

std::optional<InterfaceChange> ReadInterfaceChange(WPARAM event, LPARAM data) {
  if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) return std::nullopt;
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
  // Messages for other device types share only the header, so type and size are checked before the
  // data is read as an interface message.
  if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
      header->dbch_size < sizeof(DEV_BROADCAST_DEVICEINTERFACE_W)) {
    return std::nullopt;
  }
  const auto* changed = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(data);
  // The name runs to a NUL inside the reported size, never beyond it.
  const size_t room = (header->dbch_size - offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) / sizeof(wchar_t);
  // The name starts 28 bytes into the structure, so a reported size of 48 leaves 20 bytes, room
  // for 10 characters.
  const std::wstring_view name(changed->dbcc_name, room);
  const size_t end = name.find(L'\0');
  if (end == 0 || end == std::wstring_view::npos) return std::nullopt;
  return InterfaceChange{event == DBT_DEVICEARRIVAL, std::wstring(name.substr(0, end))};
}

InterfaceWatcher::InterfaceWatcher(std::shared_ptr<const InterfaceWatchFunctions> functions,
                                   std::optional<GUID> interfaceClass)
    : functions_(std::move(functions)), interfaceClass_(interfaceClass) {}

// The thread holds its own reference while Run is active. When that one is the last, the
// destructor runs on the watcher's own thread, which cannot join itself and is detached instead.
InterfaceWatcher::~InterfaceWatcher() {
  Stop();
  if (!thread_.joinable()) return;
  // The last reference may go in one of the watcher's own handlers.
  if (thread_.get_id() == std::this_thread::get_id())
    thread_.detach();
  else
    thread_.join();
}

void InterfaceWatcher::Start() {
  auto expected = DeviceWatcherStatus::Created;
  // Only the first call gets past this exchange, since the status never returns to Created: a
  // stopped watcher cannot be started again.
  if (!status_.compare_exchange_strong(expected, DeviceWatcherStatus::Started)) return;
  // The thread keeps the watcher alive while it reports: a handler may drop
  // the last other reference.
  thread_ = std::thread([self = std::static_pointer_cast<InterfaceWatcher>(shared_from_this())] { self->Run(); });
}

void InterfaceWatcher::Stop() {
  auto status = status_.load();
  if (status != DeviceWatcherStatus::Started && status != DeviceWatcherStatus::EnumerationCompleted) return;
  status_ = DeviceWatcherStatus::Stopping;
  std::scoped_lock lock(mutex_);
  // Flag and window are handled under one lock, so a stop is not lost: if Run has not yet
  // published window_, it finds the flag when it does; otherwise the posted message ends its loop.
  // Stop does not wait for either.
  stopRequested_ = true;
  if (window_) PostMessageW(window_, kStop, 0, 0);
}

void InterfaceWatcher::Run() {
  // Made on this thread because a window's messages are delivered to the thread that created it,
  // here the one running the loop below.
  MessageWindow window([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == kStop) {
      // Makes GetMessageW return 0, which ends the loop.
      PostQuitMessage(0);
    } else if (message == WM_DEVICECHANGE) {
      if (auto change = ReadInterfaceChange(wParam, lParam)) Report(*change);
      result = TRUE;
    } else {
      return false;
    }
    return true;
  });
  HDEVNOTIFY arrivals = interfaceClass_ ? functions_->registerArrivals(window.Handle(), *interfaceClass_) : nullptr;
  // Registered before listing, so nothing arriving in between is missed.
  if (interfaceClass_) {
    if (auto present = functions_->presentInterfaces(*interfaceClass_)) {
      for (const auto& link : *present) Report({true, link});
    }
  }
  bool stop = false;
  {
    std::scoped_lock lock(mutex_);
    window_ = window.Handle();
    stop = stopRequested_;
  }
  if (!stop) {
    auto expected = DeviceWatcherStatus::Started;
    // Exchanged only from Started, so a Stopping set by Stop in the meantime is not overwritten.
    status_.compare_exchange_strong(expected, DeviceWatcherStatus::EnumerationCompleted);
    EnumerationCompleted.Raise();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  }
  if (arrivals) functions_->unregisterArrivals(arrivals);
  {
    std::scoped_lock lock(mutex_);
    // Cleared before the local window goes out of scope, so a later Stop has no stale handle to
    // post to.
    window_ = nullptr;
  }
  status_ = DeviceWatcherStatus::Stopped;
  Stopped.Raise();
}

void InterfaceWatcher::Report(const InterfaceChange& change) {
  const std::string id = Narrow(change.symbolicLink);
  if (change.arrived) {
    // An interface that arrives during the listing can be both listed and announced; the second
    // insert fails and Added is raised once.
    if (!present_.insert(Folded(change.symbolicLink)).second) return;
    Added.Raise(std::make_shared<DeviceInformation>(id, id, DeviceInformationKind::DeviceInterface));
  } else {
    // A link that was never reported raises no Removed. One listed as A#1 and removed as a#1 still
    // matches, as both fold to a#1.
    if (present_.erase(Folded(change.symbolicLink)) == 0) return;
    Removed.Raise(std::make_shared<DeviceInformationUpdate>(id, DevicePropertyMap{}));
  }
}

InterfaceWatcherBackend::InterfaceWatcherBackend(InterfaceWatchFunctions functions)
    : functions_(std::make_shared<const InterfaceWatchFunctions>(std::move(functions))) {}

std::shared_ptr<DeviceWatcher> InterfaceWatcherBackend::CreateWatcher(const std::string& aqsFilter) {
  // A filter of another kind selects nothing here: the watcher only completes.
  return std::make_shared<InterfaceWatcher>(functions_, InterfaceClassOfSelector(aqsFilter));
}

}  // namespace platform::win32
