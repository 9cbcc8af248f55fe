/*
 * Failures from creating or launching the application and those passed to the dispatcher's
 * callback meet in one local, `failure`. It is rethrown only after the teardown hook has run and
 * the current window is cleared.
 */
#include "backends/win32/win32_application_backend.h"

#include <windows.h>

#include <exception>
#include <memory>

#include "backends/win32/app_window.h"
#include "backends/win32/message_dispatcher.h"
#include "backends/win32/page_resources.h"
#include "backends/win32/page_text.h"
#include "platform/ui/resource_context.h"

namespace platform::win32 {

void Win32ApplicationBackend::Run(const std::function<std::shared_ptr<ui::Application>()>& create) {
  std::exception_ptr failure;
  auto fail = [&failure](std::exception_ptr error) {
    // The first failure is kept and later ones are dropped; the quit message wakes a loop blocked
    // in GetMessageW.
    if (!failure) failure = std::move(error);
    PostQuitMessage(1);
  };
  // The language of the texts shown decides the direction, not the locale.
  const bool rightToLeft = ReadsRightToLeft(PageTable());
  ui::SetCurrentViewQualifiers({{"LayoutDirection", rightToLeft ? "RTL" : "LTR"}});
  auto dispatcher = std::make_shared<MessageDispatcher>(fail);
  auto window = std::make_shared<AppWindow>(dispatcher, PageText(ORVANE_STRING_BASE), rightToLeft);
  ui::SetCurrentWindow(window);
  // Declared after the window and dispatcher, so this reference is released before theirs, on a
  // rethrow too.
  std::shared_ptr<ui::Application> application;
  try {
    application = create();
    application->OnLaunched({});
  } catch (...) {
    fail(std::current_exception());
  }
  MSG message;
  // A failed launch skips the loop entirely. GetMessageW returns 0 for WM_QUIT and -1 on error, so
  // both end it.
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
