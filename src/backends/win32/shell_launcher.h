#pragma once

#include "platform/ui/launcher.h"

namespace platform::win32 {

// Opens a URI with ShellExecuteExW: "ms-settings:devices-touchpad" is the
// system's own touchpad settings page. Yields whether the shell took it.
class ShellLauncher : public ui::LauncherBackend {
 public:
  AsyncOperation<bool> LaunchUri(const ui::Uri& uri) override;
};

}  // namespace platform::win32
