#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/ui/application.h"

namespace platform::win32 {

// Runs the application in a top-level window on the calling thread: sets the
// "LayoutDirection" qualifier from the language of the page's string table,
// makes the window
// and its dispatcher current, creates and launches the application and runs
// the message loop until the window closes. A failure that escapes the
// application ends the loop and is thrown from Run. `beforeTeardown` runs
// when the loop has ended, while the application and its dispatcher still
// live: the place to finish what still completes onto them.
class Win32ApplicationBackend : public ui::ApplicationBackend {
 public:
  explicit Win32ApplicationBackend(std::function<void()> beforeTeardown = {})
      : beforeTeardown_(std::move(beforeTeardown)) {}
  void Run(const std::function<std::shared_ptr<ui::Application>()>& create) override;

 private:
  std::function<void()> beforeTeardown_;
};

}  // namespace platform::win32
