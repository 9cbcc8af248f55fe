/*
 * Keeps the process's backend and application object in function-local statics, and lets Start
 * hand control to the backend. SetApplicationBackend has to come before Start, which otherwise
 * fails with kNotImplemented.
 */
#include "platform/ui/application.h"

#include <utility>

#include "platform/failure.h"

namespace platform::ui {
namespace {
std::shared_ptr<ApplicationBackend>& Backend() {
  static std::shared_ptr<ApplicationBackend> backend;
  return backend;
}

std::shared_ptr<Application>& CurrentSlot() {
  static std::shared_ptr<Application> application;
  return application;
}
}  // namespace

void SetApplicationBackend(std::shared_ptr<ApplicationBackend> backend) { Backend() = std::move(backend); }

void Application::Start(const ApplicationInitializationCallback& callback) {
  auto backend = Backend();
  if (!backend) ThrowFailure(failure::kNotImplemented, "no application backend");
  // The object is stored before the backend receives it, so Current() already answers when the
  // backend calls OnLaunched.
  backend->Run([&callback] {
    CurrentSlot() = callback();
    return CurrentSlot();
  });
}

std::shared_ptr<Application> Application::Current() { return CurrentSlot(); }

void Application::OnLaunched(const LaunchActivatedEventArgs&) {}

}  // namespace platform::ui
