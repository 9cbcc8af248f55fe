#pragma once

#include "platform/ui/application.h"

namespace platform::win32 {

// Runs the application in a top-level window on the calling thread: sets the
// "LayoutDirection" qualifier from the language of the page's string table,
// makes the window
// and its dispatcher current, creates and launches the application and runs
// the message loop until the window closes. A failure that escapes the
// application ends the loop and is thrown from Run.
class Win32ApplicationBackend : public ui::ApplicationBackend {
 public:
  void Run(const std::function<std::shared_ptr<ui::Application>()>& create) override;
};

}  // namespace platform::win32
