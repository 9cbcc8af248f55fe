/*
 * Creates and launches an application on the caller's thread; Suspend needs one owned by a
 * shared_ptr, since it passes shared_from_this as the sender.
 */
#include "testing/headless/ui/application.h"

namespace platform::headless {

void HeadlessApplicationBackend::Run(const std::function<std::shared_ptr<ui::Application>()>& create) {
  auto application = create();
  application->OnLaunched(launch_);
}

void Suspend(ui::Application& application) {
  application.Suspending.Raise(application.shared_from_this(), ui::SuspendingEventArgs{});
}

}  // namespace platform::headless
