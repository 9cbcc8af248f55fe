/*
 * Forwards URI launches to one process-wide backend. Without a prior SetLauncherBackend,
 * LaunchUriAsync throws at the call itself, not through the returned operation.
 */
#include "platform/ui/launcher.h"

#include <utility>

#include "platform/failure.h"

namespace platform::ui {
namespace {
std::shared_ptr<LauncherBackend>& Backend() {
  static std::shared_ptr<LauncherBackend> backend;
  return backend;
}
}  // namespace

void SetLauncherBackend(std::shared_ptr<LauncherBackend> backend) { Backend() = std::move(backend); }

AsyncOperation<bool> Launcher::LaunchUriAsync(const Uri& uri) {
  // The local copy keeps the backend alive during the call.
  auto backend = Backend();
  if (!backend) ThrowFailure(failure::kNotImplemented, "no launcher backend");
  return backend->LaunchUri(uri);
}

}  // namespace platform::ui
