#include "backends/win32/shell_launcher.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "backends/win32/wide_text.h"

namespace platform::win32 {

AsyncOperation<bool> ShellLauncher::LaunchUri(const ui::Uri& uri) {
  const std::wstring target = Widen(uri.AbsoluteUri());
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;  // a failure shows no message box
  info.lpVerb = L"open";
  info.lpFile = target.c_str();
  info.nShow = SW_SHOWNORMAL;
  return AsyncOperation<bool>::Completed(ShellExecuteExW(&info) != FALSE);
}

}  // namespace platform::win32
