/*
 * Decodes WM_DEVICECHANGE messages into device notices for a handler and runs a sweep on a timer,
 * both in the message loop of the thread that made the window. The window's callback passes each
 * such message through ReadDeviceNotice, and one that yields no notice is still answered TRUE. The
 * handler must finish its work before it returns, since the answer that lets a removal go ahead
 * follows at once.
 */
#include "backends/win32/handle_notices.h"

#include <dbt.h>

#include <utility>

#include "backends/win32/interface_watcher.h"

namespace platform::win32 {

std::optional<DeviceNotice> ReadDeviceNotice(WPARAM event, LPARAM data) {
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
  if (!header) return std::nullopt;
  if (header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
    auto change = ReadInterfaceChange(event, data);
    // Arrivals give no notice, and a departure carries a link but no registration.
    if (!change || change->arrived) return std::nullopt;
    return DeviceNotice{DeviceNotice::Kind::InterfaceRemoved, nullptr, std::move(change->symbolicLink)};
  }
  // The reported size must reach dbch_eventguid: dbch_hdevnotify, read at the end, lies just
  // before it.
  if (header->dbch_devicetype != DBT_DEVTYP_HANDLE ||
      header->dbch_size < offsetof(DEV_BROADCAST_HANDLE, dbch_eventguid))
    return std::nullopt;
  DeviceNotice notice;
  switch (event) {
    case DBT_DEVICEQUERYREMOVE:
      notice.kind = DeviceNotice::Kind::QueryRemove;
      break;
    case DBT_DEVICEQUERYREMOVEFAILED:
      notice.kind = DeviceNotice::Kind::QueryRemoveFailed;
      break;
    case DBT_DEVICEREMOVEPENDING:
      notice.kind = DeviceNotice::Kind::RemovePending;
      break;
    case DBT_DEVICEREMOVECOMPLETE:
      notice.kind = DeviceNotice::Kind::RemoveComplete;
      break;
    default:
      return std::nullopt;
  }
  notice.registration = reinterpret_cast<const DEV_BROADCAST_HANDLE*>(data)->dbch_hdevnotify;
  return notice;
}

namespace {
constexpr UINT_PTR kSweepTimer = 1;
}  // namespace

// handler_ and sweep_ are declared before window_, so they are ready before its first message and
// outlive it.
HandleNotices::HandleNotices(Handler handler, std::function<void()> sweep, std::chrono::milliseconds sweepEvery)
    : handler_(std::move(handler)),
      sweep_(std::move(sweep)),
      window_([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message == WM_TIMER && wParam == kSweepTimer) {
          sweep_();
          result = 0;
          return true;
        }
        if (message != WM_DEVICECHANGE) return false;
        if (auto notice = ReadDeviceNotice(wParam, lParam)) handler_(*notice);
        result = TRUE;  // grant a query: the handle is closed by now
        return true;
      }) {
  // A timer of the window, not of the pool: no thread is kept for it.
  SetTimer(window_.Handle(), kSweepTimer, static_cast<UINT>(sweepEvery.count()), nullptr);
}

}  // namespace platform::win32
