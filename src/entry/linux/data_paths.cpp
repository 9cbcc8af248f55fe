/*
 * Derives the data folders from the executable's own location, as /usr/bin/orvane-touchpad leads
 * to /usr/share.
 */
#include "entry/linux/data_paths.h"

#include <system_error>

namespace orvane_desktop {

DataPaths DataPathsFor(const std::filesystem::path& executable) {
  const auto share = executable.parent_path().parent_path() / "share";
  return {share / "orvane-touchpad", share / "locale"};
}

DataPaths InstalledDataPaths() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  // When the link cannot be read, the usual installed location is assumed.
  return DataPathsFor(error ? std::filesystem::path("/usr/bin/orvane-touchpad") : executable);
}

}  // namespace orvane_desktop
