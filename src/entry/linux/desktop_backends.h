#pragma once

#include "entry/linux/data_paths.h"

namespace orvane_desktop {

inline constexpr const char* kApplicationId = "org.orvane.Touchpad";
inline constexpr const char* kTranslationDomain = "orvane-touchpad";

// Makes the process the desktop application: the user's locale and the
// application's translations, the GTK window, markup and launcher, and the
// touchpad's device interfaces as the Linux sockets the driver publishes.
void InstallDesktopBackends(const DataPaths& paths);

}  // namespace orvane_desktop
