#pragma once

#include <memory>

#include "platform/async_operation.h"
#include "platform/ui/uri.h"

namespace platform::ui {

// Opens a URI with the application the system associates with it.
class Launcher {
 public:
  // Yields whether the system accepted the launch.
  static AsyncOperation<bool> LaunchUriAsync(const Uri& uri);
};

class LauncherBackend {
 public:
  virtual ~LauncherBackend() = default;
  virtual AsyncOperation<bool> LaunchUri(const Uri& uri) = 0;
};

void SetLauncherBackend(std::shared_ptr<LauncherBackend> backend);

}  // namespace platform::ui
