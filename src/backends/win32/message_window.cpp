/*
 * Routes the messages of a message-only window to a per-object handler: the constructor passes the
 * object's address to CreateWindowExW, and Procedure stores it in the window's user data at
 * WM_NCCREATE and looks it up there for later messages.
 */
#include "backends/win32/message_window.h"

#include "backends/win32/win32_failure.h"
#include "platform/failure.h"

namespace platform::win32 {
namespace {
constexpr wchar_t kClassName[] = L"OrvaneMessageWindow";

void RegisterClassOnce(WNDPROC procedure) {
  // The static is initialised once per process; registering the same class name again would fail.
  static const bool registered = [procedure] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  if (!registered) ThrowFailure(FailureFromWin32Error(GetLastError()), "cannot register the message window");
}
}  // namespace

MessageWindow::MessageWindow(Handler handler) : handler_(std::move(handler)) {
  RegisterClassOnce(Procedure);
  // Messages already arrive during this call, so the handler can run while hwnd_ is still null.
  hwnd_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
  if (!hwnd_) ThrowFailure(FailureFromWin32Error(GetLastError()), "cannot create a message window");
}

MessageWindow::~MessageWindow() {
  // DestroyWindow sends more messages; with the pointer cleared first, they go to DefWindowProcW
  // instead of the handler.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

LRESULT CALLBACK MessageWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  LRESULT result = 0;
  if (self && self->handler_ && self->handler_(message, wParam, lParam, result)) return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace platform::win32
