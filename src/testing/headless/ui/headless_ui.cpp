/*
 * Installs the headless objects as the process-wide window, markup loader, launcher and device
 * watcher backend, and removes them on destruction. Keep one instance alive at a time: a second
 * replaces the first's backends, and whichever dies first clears them for both.
 */
#include "testing/headless/ui/headless_ui.h"

#include "platform/ui/launcher.h"
#include "platform/ui/markup_loader.h"
#include "platform/ui/resource_context.h"

namespace platform::headless {

HeadlessUi::HeadlessUi() {
  ui::SetCurrentWindow(window);
  ui::SetMarkupLoader(markup);
  ui::SetLauncherBackend(launcher);
  SetDeviceWatcherBackend(watchers);
  SetLayoutDirection("LTR");
}

HeadlessUi::~HeadlessUi() {
  ui::SetCurrentWindow(nullptr);
  ui::SetMarkupLoader(nullptr);
  ui::SetLauncherBackend(nullptr);
  SetDeviceWatcherBackend(nullptr);
  dispatcher->DiscardPending();
}

void HeadlessUi::SetLayoutDirection(const std::string& direction) {
  ui::SetCurrentViewQualifiers({{"LayoutDirection", direction}});
}

}  // namespace platform::headless
