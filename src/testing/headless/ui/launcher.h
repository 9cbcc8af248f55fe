#pragma once

#include <mutex>
#include <vector>

#include "platform/ui/launcher.h"

namespace platform::headless {

// Records every URI asked for and accepts each launch, unless told to decline
// them as a system without a program for the URI does.
class HeadlessLauncher : public ui::LauncherBackend {
 public:
  AsyncOperation<bool> LaunchUri(const ui::Uri& uri) override;
  std::vector<ui::Uri> Launched() const;
  void DeclineLaunches(bool decline);

 private:
  mutable std::mutex mutex_;
  std::vector<ui::Uri> launched_;
  bool decline_ = false;
};

}  // namespace platform::headless
