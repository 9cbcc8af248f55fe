/*
 * Runs the application on the calling thread. The layout direction is set first, then the
 * dispatcher and window are made, and only then is the application created and launched, so it
 * finds all of them in place. Failures from the launch and from the callback given to the
 * dispatcher meet in one local slot, which stops the message loop and is rethrown once the window
 * is no longer current.
 */
#include "platform/win32/win32_application_backend.h"

#include <windows.h>

#include <exception>
#include <memory>

#include "platform/ui/resource_context.h"
#include "platform/win32/app_window.h"
#include "platform/win32/message_dispatcher.h"
#include "platform/win32/page_resources.h"
#include "platform/win32/page_text.h"

namespace platform::win32 {

std::string LayoutDirectionOf(const std::wstring& localeName) {
  wchar_t layout[4] = {};
  if (GetLocaleInfoEx(localeName.c_str(), LOCALE_IREADINGLAYOUT, layout, 4) == 0) return "LTR";
  // The reading layout arrives as a digit; 1 is right to left in horizontal rows, so 0 and the
  // vertical layouts 2 and 3 give LTR.
  return layout[0] == L'1' ? "RTL" : "LTR";
}

std::string UserLayoutDirection() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) == 0)
    return LayoutDirectionOf(LOCALE_NAME_USER_DEFAULT);
  return LayoutDirectionOf(name);
}

void Win32ApplicationBackend::Run(const std::function<std::shared_ptr<ui::Application>()>& create) {
  std::exception_ptr failure;
  auto fail = [&failure](std::exception_ptr error) {
    // The first failure is kept; the quit message wakes a loop that is blocked in GetMessageW.
    if (!failure) failure = std::move(error);
    PostQuitMessage(1);
  };
  ui::SetCurrentViewQualifiers({{"LayoutDirection", UserLayoutDirection()}});
  auto dispatcher = std::make_shared<MessageDispatcher>(fail);
  auto window = std::make_shared<AppWindow>(dispatcher, PageText(ORVANE_STRING_BASE));
  ui::SetCurrentWindow(window);
  std::shared_ptr<ui::Application> application;
  try {
    application = create();
    application->OnLaunched({});
  } catch (...) {
    fail(std::current_exception());
  }
  MSG message;
  // A failed launch skips the loop. GetMessageW returns 0 on quit and -1 on error, and both end
  // it.
  while (!failure && GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab, arrows and Space move between and work the page's controls.
    if (window->PageRoot() && IsDialogMessageW(window->PageRoot(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (beforeTeardown_) beforeTeardown_();
  ui::SetCurrentWindow(nullptr);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace platform::win32
