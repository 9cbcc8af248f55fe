#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "backends/win32/message_window.h"

namespace platform::win32 {

// What a WM_DEVICECHANGE tells the device backend: about the device of a
// handle it registered (DBT_DEVTYP_HANDLE), or an interface of a class it
// registered leaving (DBT_DEVTYP_DEVICEINTERFACE).
struct DeviceNotice {
  enum class Kind { QueryRemove, QueryRemoveFailed, RemovePending, RemoveComplete, InterfaceRemoved };
  Kind kind = Kind::RemoveComplete;
  HDEVNOTIFY registration = nullptr;  // a handle's notice
  std::wstring link;                  // an interface's symbolic link
};
std::optional<DeviceNotice> ReadDeviceNotice(WPARAM event, LPARAM data);

// A message-only window of the thread that makes it, for the notices above
// and a periodic sweep: the UI thread, whose message loop runs anyway, so no
// thread of its own is started or waited for. Both run in that loop.
class HandleNotices {
 public:
  using Handler = std::function<void(const DeviceNotice&)>;
  HandleNotices(Handler handler, std::function<void()> sweep, std::chrono::milliseconds sweepEvery);
  HWND Window() const { return window_.Handle(); }

 private:
  Handler handler_;
  std::function<void()> sweep_;
  MessageWindow window_;
};

}  // namespace platform::win32
