#pragma once

#include <memory>
#include <string>

#include "testing/headless/manual_dispatcher.h"
#include "testing/headless/ui/device_watcher.h"
#include "testing/headless/ui/journal.h"
#include "testing/headless/ui/launcher.h"
#include "testing/headless/ui/main_page_markup.h"
#include "testing/headless/ui/window.h"

namespace platform::headless {

// The whole headless user interface, installed as the process's backends for
// the life of this object: a window on a ManualDispatcher, the settings page's
// markup, the launcher, a driven device watcher and layout direction "LTR".
struct HeadlessUi {
  HeadlessUi();
  ~HeadlessUi();
  HeadlessUi(const HeadlessUi&) = delete;
  HeadlessUi& operator=(const HeadlessUi&) = delete;

  // Sets the current view's "LayoutDirection" qualifier.
  static void SetLayoutDirection(const std::string& direction);

  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<HeadlessWindow> window = std::make_shared<HeadlessWindow>(dispatcher);
  std::shared_ptr<MainPageMarkup> markup = std::make_shared<MainPageMarkup>(journal);
  std::shared_ptr<HeadlessLauncher> launcher = std::make_shared<HeadlessLauncher>();
  std::shared_ptr<HeadlessDeviceWatcherBackend> watchers = std::make_shared<HeadlessDeviceWatcherBackend>();
};

}  // namespace platform::headless
