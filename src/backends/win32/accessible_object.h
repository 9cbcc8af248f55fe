#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <oleacc.h>

#include <functional>
#include <string>

namespace platform::win32 {

// What assistive technology reads of a control, asked anew on every read.
struct AccessibleFacts {
  long role = ROLE_SYSTEM_CLIENT;
  std::wstring name;
  std::wstring value;        // empty: none
  std::wstring description;  // empty: none
  long state = 0;            // beyond what the window itself says (focus, enabled, shown)
  std::wstring defaultAction;
};

// Answers WM_GETOBJECT for one control window with an IAccessible of our own:
// the system's objects say nothing of an owner-drawn switch, a picture or a
// trackbar's meaning, and Wine's say even less. The object lives as long as
// the window or this server, whichever ends first; a reader that still holds
// it then gets RPC_E_DISCONNECTED. Needs COM on the UI thread. The object says
// it is focusable exactly when its window is a tab stop.
class AccessibleServer {
 public:
  // `defaultAction` and `setValue` run inside the reader's call: they post
  // what they do, so the reader is answered before the page acts. `setValue`
  // returns false for a text the control does not take.
  AccessibleServer(HWND control, std::function<AccessibleFacts()> facts, std::function<void()> defaultAction = {},
                   std::function<bool(const std::wstring&)> setValue = {});
  ~AccessibleServer();
  AccessibleServer(const AccessibleServer&) = delete;
  AccessibleServer& operator=(const AccessibleServer&) = delete;

  // Tells listening readers what changed (EVENT_OBJECT_STATECHANGE, ...).
  void Notify(DWORD event) const;
  // Has `text` spoken now: through the system's notification event where it
  // has one (Narrator does not reliably speak an alert), else as an alert.
  // True when the notification was raised.
  bool Announce(const std::wstring& text) const;

 private:
  class Object;
  static LRESULT CALLBACK Subclass(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void Release();

  HWND control_;
  std::function<AccessibleFacts()> facts_;
  std::function<void()> defaultAction_;
  std::function<bool(const std::wstring&)> setValue_;
  Object* object_ = nullptr;
};

}  // namespace platform::win32
