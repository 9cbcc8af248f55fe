#include "backends/win32/single_instance.h"

#include <windows.h>

#include "backends/win32/app_window.h"

namespace platform::win32 {
namespace {
constexpr DWORD kWindowWaitMs = 10000, kWindowPollMs = 50;
}  // namespace

bool ShowRunningWindow(const wchar_t* claimName) {
  // Owned until the process ends, and kept: the system hands it on when the
  // process ends, however it ends.
  HANDLE claim = CreateMutexW(nullptr, TRUE, claimName);
  if (!claim || GetLastError() != ERROR_ALREADY_EXISTS) return false;
  for (DWORD waited = 0; waited < kWindowWaitMs; waited += kWindowPollMs) {
    // The start that held it has ended (its window closed a moment ago):
    // this one is the page.
    const DWORD held = WaitForSingleObject(claim, 0);
    if (held == WAIT_OBJECT_0 || held == WAIT_ABANDONED) return false;
    if (HWND running = FindWindowW(AppWindow::kClassName, nullptr)) {
      if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
      SetForegroundWindow(running);
      CloseHandle(claim);
      return true;
    }
    Sleep(kWindowPollMs);
  }
  // Started but never shown (it failed and is telling the user): this one
  // ends too, so the user is told once.
  CloseHandle(claim);
  return true;
}

}  // namespace platform::win32
