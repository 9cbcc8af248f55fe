/*
 * Reports the interfaces of one class, those present and those that come and go later, through
 * Added and Removed. Start launches a thread for Run, which registers for notices, lists what is
 * present, raises EnumerationCompleted and then pumps messages until Stop ends the loop. Listing
 * and notices both go through Report on that thread, so present_ needs no lock; mutex_ guards
 * window_ and stopRequested_, which Stop uses from other threads. The backend keeps weak
 * references to its watchers so that StopAll can end them together.
 */
#include "backends/win32/interface_watcher.h"

#include <dbt.h>
#include <setupapi.h>

#include <algorithm>
#include <cwctype>
#include <utility>

#include "backends/win32/interface_list.h"
#include "backends/win32/message_window.h"
#include "backends/win32/wide_text.h"

namespace platform::win32 {
namespace {
constexpr UINT kStop = WM_APP + 2;

// SetupAPI, not the configuration manager: under Wine the latter's size
// query is a stub that reports nothing and its list call ends the process.
std::optional<std::vector<std::wstring>> ListPresent(const GUID& interfaceClass) {
  const HDEVINFO set = SetupDiGetClassDevsW(&interfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<std::wstring> links;
  bool failed = false;
  SP_DEVICE_INTERFACE_DATA entry{};
  entry.cbSize = sizeof entry;
  for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &interfaceClass, index, &entry); ++index) {
    DWORD size = 0;
    // Called without a buffer, this fails by design and only fills in the size needed; if it
    // leaves the size at 0, the whole listing is given up, not cut short.
    SetupDiGetDeviceInterfaceDetailW(set, &entry, nullptr, 0, &size, nullptr);
    if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
      failed = true;
      break;
    }
    // The detail is a header and a path; DWORD-aligned storage for both.
    std::vector<DWORD> storage((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    // SetupAPI wants the size of the fixed structure here, not that of the storage.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!SetupDiGetDeviceInterfaceDetailW(set, &entry, detail, size, nullptr, nullptr)) {
      failed = true;
      break;
    }
    const size_t room = (size - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
    links.emplace_back(detail->DevicePath, wcsnlen(detail->DevicePath, room));
  }
  // The loop also ends when the enumeration itself fails; only ERROR_NO_MORE_ITEMS means the list
  // is complete. The error is read before the set is destroyed, as that call may change it.
  if (!failed && GetLastError() != ERROR_NO_MORE_ITEMS) failed = true;
  SetupDiDestroyDeviceInfoList(set);
  if (failed) return std::nullopt;
  return links;
}

HDEVNOTIFY RegisterArrivals(HWND window, const GUID& interfaceClass) {
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = interfaceClass;
  return RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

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
  if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
      header->dbch_size < sizeof(DEV_BROADCAST_DEVICEINTERFACE_W)) {
    return std::nullopt;
  }
  const auto* changed = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(data);
  // The name runs to a NUL inside the reported size, never beyond it.
  const size_t room = (header->dbch_size - offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) / sizeof(wchar_t);
  // dbcc_name is declared with one character, but the message goes on behind it: a reported size
  // of 48 leaves (48 - 28) / 2 = 10 characters, the NUL included.
  const std::wstring_view name(changed->dbcc_name, room);
  const size_t end = name.find(L'\0');
  if (end == 0 || end == std::wstring_view::npos) return std::nullopt;
  return InterfaceChange{event == DBT_DEVICEARRIVAL, std::wstring(name.substr(0, end))};
}

InterfaceWatcher::InterfaceWatcher(std::shared_ptr<const InterfaceWatchFunctions> functions,
                                   std::optional<GUID> interfaceClass)
    : functions_(std::move(functions)), interfaceClass_(interfaceClass) {}

// The running thread holds a reference of its own, so this runs either without a started thread or
// after Run has returned. When the thread's reference is the last, the destructor runs on that
// thread, which cannot join itself.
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
  // Only the first call gets past this, so a watcher runs at most once and cannot be restarted
  // after Stop.
  if (!status_.compare_exchange_strong(expected, DeviceWatcherStatus::Started)) return;
  // The thread keeps the watcher alive while it reports: a handler may drop
  // the last other reference.
  thread_ = std::thread([self = std::static_pointer_cast<InterfaceWatcher>(shared_from_this())] { self->Run(); });
}

// Does not wait for the thread to end. Before Run has published window_, the flag alone carries
// the request; afterwards the posted message wakes the loop. Both sides use the same lock, so a
// stop cannot fall between the two. On a watcher not yet started it does nothing, and a later
// Start still works.
void InterfaceWatcher::Stop() {
  auto status = status_.load();
  if (status != DeviceWatcherStatus::Started && status != DeviceWatcherStatus::EnumerationCompleted) return;
  status_ = DeviceWatcherStatus::Stopping;
  std::scoped_lock lock(mutex_);
  stopRequested_ = true;
  if (window_) PostMessageW(window_, kStop, 0, 0);
}

void InterfaceWatcher::Run() {
  MessageWindow window([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == kStop) {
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
    // An interface both listed and announced is added once, since Report drops the second. If the
    // listing fails, the watcher goes on with notices alone.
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
  // A stop requested during the listing skips both EnumerationCompleted and the loop, but still
  // ends in Stopped.
  if (!stop) {
    auto expected = DeviceWatcherStatus::Started;
    // Stop may have set Stopping in the meantime; the exchange then fails and leaves it, where a
    // plain store would overwrite it.
    status_.compare_exchange_strong(expected, DeviceWatcherStatus::EnumerationCompleted);
    EnumerationCompleted.Raise();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  }
  // Withdrawn before the status becomes Stopped, because StopAll takes that status to mean the
  // registration is gone.
  if (arrivals) functions_->unregisterArrivals(arrivals);
  {
    std::scoped_lock lock(mutex_);
    // Cleared while the window still exists, so that a late Stop does not post to a destroyed one.
    window_ = nullptr;
  }
  status_ = DeviceWatcherStatus::Stopped;
  Stopped.Raise();
}

void InterfaceWatcher::Report(const InterfaceChange& change) {
  // A removal names the interface as its arrival did, whatever its own
  // spelling: listings come in lower case, notices in upper case.
  if (change.arrived) {
    const std::string id = Narrow(change.symbolicLink);
    // The folded link is the key and the first spelling seen becomes the id: after a listed
    // "usb#a", a notice for "USB#A" adds nothing, and its removal reports "usb#a".
    if (!present_.emplace(Folded(change.symbolicLink), id).second) return;
    Added.Raise(std::make_shared<DeviceInformation>(id, id, DeviceInformationKind::DeviceInterface));
  } else {
    const auto known = present_.find(Folded(change.symbolicLink));
    if (known == present_.end()) return;
    // Copied, since the erase below destroys the stored id before the event is raised.
    const std::string id = known->second;
    present_.erase(known);
    Removed.Raise(std::make_shared<DeviceInformationUpdate>(id, DevicePropertyMap{}));
  }
}

InterfaceWatcherBackend::InterfaceWatcherBackend(InterfaceWatchFunctions functions)
    : functions_(std::make_shared<const InterfaceWatchFunctions>(std::move(functions))) {}

std::shared_ptr<DeviceWatcher> InterfaceWatcherBackend::CreateWatcher(const std::string& aqsFilter) {
  // A filter of another kind selects nothing here: the watcher only completes.
  auto watcher = std::make_shared<InterfaceWatcher>(functions_, InterfaceClassOfSelector(aqsFilter));
  std::scoped_lock lock(mutex_);
  // Dropping dead entries at each creation keeps the list from growing with every watcher ever
  // made.
  std::erase_if(watchers_, [](const auto& known) { return known.expired(); });
  watchers_.push_back(watcher);
  return watcher;
}

bool InterfaceWatcherBackend::StopAll(std::chrono::milliseconds timeout) {
  std::vector<std::shared_ptr<InterfaceWatcher>> running;
  {
    // Held only while strong references are taken; the wait below runs without it, so
    // CreateWatcher is not blocked.
    std::scoped_lock lock(mutex_);
    for (const auto& known : watchers_)
      if (auto watcher = known.lock()) running.push_back(std::move(watcher));
  }
  // All are told to stop before any is waited for, so they wind down side by side.
  for (const auto& watcher : running) watcher->Stop();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (const auto& watcher : running) {
    // A watcher never started has nothing to withdraw.
    while (watcher->Status() != DeviceWatcherStatus::Stopped && watcher->Status() != DeviceWatcherStatus::Created) {
      // One deadline serves them all: three watchers and a timeout of 100 ms wait about 100 ms in
      // total, not 300. The status is tested first, so a timeout of 0 still gives true if all have
      // ended.
      if (std::chrono::steady_clock::now() >= deadline) return false;
      Sleep(5);
    }
  }
  return true;
}

}  // namespace platform::win32
