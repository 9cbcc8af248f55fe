#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::win32 {

// Lets open device handles go when their device is about to: each handle is
// registered for DBT_DEVTYP_HANDLE notices on a message-only window of this
// object's thread, and its release runs on DBT_DEVICEQUERYREMOVE (an open
// handle would make the removal or update of the driver fail),
// DBT_DEVICEREMOVEPENDING and DBT_DEVICEREMOVECOMPLETE.
class HandleNotices : public std::enable_shared_from_this<HandleNotices> {
 public:
  using Register = std::function<HDEVNOTIFY(HWND window, HANDLE handle)>;
  using Unregister = std::function<void(HDEVNOTIFY)>;

  // Starts the thread; Window() is null when its window could not be made.
  HandleNotices(Register registerNotice, Unregister unregisterNotice);
  ~HandleNotices();
  HandleNotices(const HandleNotices&) = delete;
  HandleNotices& operator=(const HandleNotices&) = delete;

  // Runs `release` on this object's thread when the handle's device is about
  // to go. Dropping the returned token ends the registration; null when the
  // system refused it.
  std::shared_ptr<void> Watch(HANDLE handle, std::function<void()> release);
  HWND Window() const { return window_; }

 private:
  void Run(HANDLE ready);
  void OnDeviceChange(WPARAM event, LPARAM data);
  void Forget(HDEVNOTIFY notice);

  Register register_;
  Unregister unregister_;
  HWND window_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::map<HDEVNOTIFY, std::function<void()>> releases_;
};

}  // namespace platform::win32
