/*
 * Finds the executable's folder through the /proc/self/exe link, with /usr/bin when it cannot be
 * read, and takes the message languages from the locale variables alone.
 */
#include <system_error>

#include "touchpadctl/system_locale.h"

namespace touchpadctl {

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path("/usr/bin") : executable.parent_path();
}

std::vector<std::string> UserLanguages() { return LanguagesFromEnvironment().value_or(std::vector<std::string>{}); }

}  // namespace touchpadctl
