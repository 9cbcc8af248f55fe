#pragma once

#include <memory>

#include "backends/linux/worker_loop.h"
#include "emulator_process.h"
#include "page/main_page.h"
#include "testing/headless/ui/headless_ui.h"

namespace OrvaneTouchpad {

// The settings page on the headless UI, talking to a real emulator over its
// socket as the window does: what the page benchmarks measure.
struct PageOnEmulator {
  // Starts the emulator and opens the page on it.
  PageOnEmulator();
  ~PageOnEmulator();

  // Waits until the page shows the emulator's settings; says so when it never does.
  bool ShowsSettings();
  // The emulator's count of answered requests, from its status line.
  long RequestsAnswered() const;

  linux_test::TempFolder folder;
  linux_test::EmulatorProcess emulator{folder.path};
  platform::headless::HeadlessUi ui;
  std::shared_ptr<platform::linux_backend::WorkerLoop> loop;
  std::shared_ptr<MainPage> page;
};

}  // namespace OrvaneTouchpad
