#pragma once

#include <mutex>
#include <vector>

#include "platform/ui/launcher.h"

namespace platform::headless {

// Records every URI asked for and accepts each launch.
class HeadlessLauncher : public ui::LauncherBackend {
 public:
  AsyncOperation<bool> LaunchUri(const ui::Uri& uri) override;
  std::vector<ui::Uri> Launched() const;

 private:
  mutable std::mutex mutex_;
  std::vector<ui::Uri> launched_;
};

}  // namespace platform::headless
