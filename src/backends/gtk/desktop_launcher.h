#pragma once

#include "platform/ui/launcher.h"

namespace platform::gtk {

// Opens the touchpad settings URI as the running desktop's own touchpad
// settings, started from a fixed argument list without a shell; hands any
// other URI, or that one on a desktop without such settings, to the default
// handler of its scheme. Yields whether the launch started.
class DesktopLauncher : public ui::LauncherBackend {
 public:
  AsyncOperation<bool> LaunchUri(const ui::Uri& uri) override;
};

}  // namespace platform::gtk
