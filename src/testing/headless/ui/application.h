#pragma once

#include <memory>

#include "platform/ui/application.h"

namespace platform::headless {

// Runs an application without an event loop: Start creates it and launches it
// once with the given arguments, then returns. Tests launch again or suspend
// through the application object.
class HeadlessApplicationBackend : public ui::ApplicationBackend {
 public:
  explicit HeadlessApplicationBackend(ui::LaunchActivatedEventArgs launch = {}) : launch_(std::move(launch)) {}
  void Run(const std::function<std::shared_ptr<ui::Application>()>& create) override;

 private:
  ui::LaunchActivatedEventArgs launch_;
};

// Raises the application's Suspending event as the system would.
void Suspend(ui::Application& application);

}  // namespace platform::headless
