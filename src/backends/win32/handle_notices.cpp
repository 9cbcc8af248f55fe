#include "backends/win32/handle_notices.h"

#include <dbt.h>

#include <utility>

#include "backends/win32/message_window.h"

namespace platform::win32 {
namespace {
constexpr UINT kStop = WM_APP + 3;
}  // namespace

HandleNotices::HandleNotices(Register registerNotice, Unregister unregisterNotice)
    : register_(std::move(registerNotice)), unregister_(std::move(unregisterNotice)) {
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  thread_ = std::thread([this, ready] { Run(ready); });
  WaitForSingleObject(ready, INFINITE);
  CloseHandle(ready);
}

HandleNotices::~HandleNotices() {
  if (window_) PostMessageW(window_, kStop, 0, 0);
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id())
    thread_.detach();  // the last token went in a release on this thread
  else
    thread_.join();
}

void HandleNotices::Run(HANDLE ready) {
  try {
    MessageWindow window([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
      if (message == kStop) {
        PostQuitMessage(0);
        return true;
      }
      if (message != WM_DEVICECHANGE) return false;
      OnDeviceChange(wParam, lParam);
      result = TRUE;  // grant a query: the handle is closed by now
      return true;
    });
    window_ = window.Handle();
    SetEvent(ready);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  } catch (...) {
    SetEvent(ready);  // no window: handles are simply not watched
  }
}

void HandleNotices::OnDeviceChange(WPARAM event, LPARAM data) {
  if (event != DBT_DEVICEQUERYREMOVE && event != DBT_DEVICEREMOVEPENDING && event != DBT_DEVICEREMOVECOMPLETE) return;
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
  if (!header || header->dbch_devicetype != DBT_DEVTYP_HANDLE ||
      header->dbch_size < offsetof(DEV_BROADCAST_HANDLE, dbch_eventguid))
    return;
  const HDEVNOTIFY notice = reinterpret_cast<const DEV_BROADCAST_HANDLE*>(data)->dbch_hdevnotify;
  std::function<void()> release;
  {
    std::scoped_lock lock(mutex_);
    if (auto found = releases_.find(notice); found != releases_.end()) release = found->second;
  }
  if (release) release();
}

std::shared_ptr<void> HandleNotices::Watch(HANDLE handle, std::function<void()> release) {
  if (!window_) return nullptr;
  const HDEVNOTIFY notice = register_(window_, handle);
  if (!notice) return nullptr;
  {
    std::scoped_lock lock(mutex_);
    releases_[notice] = std::move(release);
  }
  // The token keeps this object: a handle may outlive the backend.
  return std::shared_ptr<void>(
      notice, [self = shared_from_this()](void* token) { self->Forget(static_cast<HDEVNOTIFY>(token)); });
}

void HandleNotices::Forget(HDEVNOTIFY notice) {
  {
    std::scoped_lock lock(mutex_);
    releases_.erase(notice);
  }
  unregister_(notice);
}

}  // namespace platform::win32
