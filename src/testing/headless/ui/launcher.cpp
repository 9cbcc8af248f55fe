/*
 * Stores each requested URI before answering with an already completed operation, so declined
 * launches appear in Launched too; one mutex guards the list and the decline flag.
 */
#include "testing/headless/ui/launcher.h"

namespace platform::headless {

AsyncOperation<bool> HeadlessLauncher::LaunchUri(const ui::Uri& uri) {
  std::scoped_lock lock(mutex_);
  launched_.push_back(uri);
  return AsyncOperation<bool>::Completed(!decline_);
}

void HeadlessLauncher::DeclineLaunches(bool decline) {
  std::scoped_lock lock(mutex_);
  decline_ = decline;
}

std::vector<ui::Uri> HeadlessLauncher::Launched() const {
  std::scoped_lock lock(mutex_);
  return launched_;
}

}  // namespace platform::headless
