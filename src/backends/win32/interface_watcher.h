#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/device_watcher.h"

namespace platform::win32 {

// The Windows calls the watcher makes, in one table so a test can stand in
// for interfaces coming and going.
struct InterfaceWatchFunctions {
  // The symbolic links of the class's present interfaces; nothing when the
  // configuration manager fails.
  std::function<std::optional<std::vector<std::wstring>>(const GUID&)> presentInterfaces;
  // Asks for WM_DEVICECHANGE on `window` as interfaces of the class come and go.
  std::function<HDEVNOTIFY(HWND window, const GUID&)> registerArrivals;
  std::function<void(HDEVNOTIFY)> unregisterArrivals;
};

InterfaceWatchFunctions SystemInterfaceWatchFunctions();

// An interface arriving or leaving, read from a WM_DEVICECHANGE.
struct InterfaceChange {
  bool arrived = false;
  std::wstring symbolicLink;
};
std::optional<InterfaceChange> ReadInterfaceChange(WPARAM event, LPARAM data);

// Watches the interfaces of one class from a thread of its own, with a
// message-only window for arrivals and removals (RegisterDeviceNotificationW:
// CM_Register_Notification is missing on some systems and Wine ends the
// process when it is called). Added carries the symbolic link as the id.
class InterfaceWatcher : public DeviceWatcher {
 public:
  InterfaceWatcher(std::shared_ptr<const InterfaceWatchFunctions> functions, std::optional<GUID> interfaceClass);
  ~InterfaceWatcher() override;

  void Start() override;
  void Stop() override;
  DeviceWatcherStatus Status() const override { return status_; }

 private:
  void Run();
  void Report(const InterfaceChange& change);

  std::shared_ptr<const InterfaceWatchFunctions> functions_;
  std::optional<GUID> interfaceClass_;
  std::atomic<DeviceWatcherStatus> status_ = DeviceWatcherStatus::Created;
  std::mutex mutex_;
  HWND window_ = nullptr;
  bool stopRequested_ = false;
  std::thread thread_;
  // The id each present interface was added with, by its lower-case link;
  // the watcher thread's own.
  std::map<std::wstring, std::string> present_;
};

class InterfaceWatcherBackend : public DeviceWatcherBackend {
 public:
  explicit InterfaceWatcherBackend(InterfaceWatchFunctions functions = SystemInterfaceWatchFunctions());
  std::shared_ptr<DeviceWatcher> CreateWatcher(const std::string& aqsFilter) override;

  // At exit: stops every watcher still running and waits (at most `timeout`)
  // until each has withdrawn its notice registration, so nothing reports to
  // a page that is going and no registration outlives the process's windows.
  // False on timeout.
  bool StopAll(std::chrono::milliseconds timeout);

 private:
  std::shared_ptr<const InterfaceWatchFunctions> functions_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<InterfaceWatcher>> watchers_;
};

}  // namespace platform::win32
