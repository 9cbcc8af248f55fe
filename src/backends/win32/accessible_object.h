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
// it then gets RPC_E_DISCONNECTED. Needs COM on the UI thread.
class AccessibleServer {
 public:
  AccessibleServer(HWND control, std::function<AccessibleFacts()> facts, std::function<void()> defaultAction = {});
  ~AccessibleServer();
  AccessibleServer(const AccessibleServer&) = delete;
  AccessibleServer& operator=(const AccessibleServer&) = delete;

  // Tells listening readers what changed (EVENT_OBJECT_STATECHANGE, ...).
  void Notify(DWORD event) const;

 private:
  class Object;
  static LRESULT CALLBACK Subclass(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void Release();

  HWND control_;
  std::function<AccessibleFacts()> facts_;
  std::function<void()> defaultAction_;
  Object* object_ = nullptr;
};

}  // namespace platform::win32
