#pragma once

#include <memory>

#include "platform/dispatcher.h"
#include "testing/headless/ui/journal.h"
#include "testing/headless/ui/launcher.h"

namespace soak {

// The settings page's user interface without a screen, installed for the
// life of this object: the headless markup, elements and launcher, and a
// window whose UI thread is whatever runs `dispatcher`'s actions. The device
// backends are left to the caller.
struct SoakUi {
  explicit SoakUi(std::shared_ptr<platform::Dispatcher> dispatcher);
  ~SoakUi();
  SoakUi(const SoakUi&) = delete;
  SoakUi& operator=(const SoakUi&) = delete;

  std::shared_ptr<platform::headless::Journal> journal = std::make_shared<platform::headless::Journal>();
  std::shared_ptr<platform::headless::HeadlessLauncher> launcher =
      std::make_shared<platform::headless::HeadlessLauncher>();
};

}  // namespace soak
