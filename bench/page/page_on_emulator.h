#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "backends/linux/ui_thread_loop.h"
#include "emulator_process.h"
#include "page/main_page.h"
#include "testing/headless/ui/headless_ui.h"

namespace OrvaneTouchpad {

// The settings page on the headless UI, talking to a real emulator over its
// socket as the window does: what the page benchmarks measure. The page's
// actions run on the headless dispatcher and the socket's on the GLib loop,
// both on this thread: Turn runs them.
struct PageOnEmulator {
  // Starts the emulator and opens the page on it.
  PageOnEmulator();
  ~PageOnEmulator();

  // Waits until the page shows the emulator's settings; says so when it never does.
  bool ShowsSettings();
  // Runs the page's actions and the socket's events as they come until
  // `done` holds or `timeout` passes; whether `done` held.
  bool Turn(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // The emulator's count of answered requests, from its status line.
  long RequestsAnswered() const;

  linux_test::TempFolder folder;
  linux_test::EmulatorProcess emulator{folder.path};
  platform::headless::HeadlessUi ui;
  std::shared_ptr<platform::linux_backend::UiThreadLoop> loop;
  std::shared_ptr<MainPage> page;
};

}  // namespace OrvaneTouchpad
