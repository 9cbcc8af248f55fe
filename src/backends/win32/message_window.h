#pragma once

#include <windows.h>

#include <functional>

namespace platform::win32 {

// A message-only window of the calling thread: it receives posted and sent
// messages and is never shown. The handler sees every message; what it does
// not answer goes to DefWindowProcW.
class MessageWindow {
 public:
  using Handler = std::function<bool(UINT message, WPARAM, LPARAM, LRESULT& result)>;

  explicit MessageWindow(Handler handler);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND Handle() const { return hwnd_; }

 private:
  static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);

  Handler handler_;
  HWND hwnd_ = nullptr;
};

}  // namespace platform::win32
