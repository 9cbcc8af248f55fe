#include "touchpadctl/system_locale.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace touchpadctl {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

// As gettext chooses: the messages locale from LC_ALL, LC_MESSAGES or LANG;
// none for C and POSIX; else LANGUAGE's list when set, else that locale.
std::optional<std::vector<std::string>> LanguagesFromEnvironment() {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (locale = Variable(name); !locale.empty()) break;
  }
  if (locale.empty()) return std::nullopt;
  const std::string_view base = std::string_view(locale).substr(0, locale.find_first_of(".@"));
  if (base.empty() || base == "C" || base == "POSIX") return std::vector<std::string>{};
  std::string list = Variable("LANGUAGE");
  if (list.empty()) list = locale;
  std::vector<std::string> languages;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(':', start), list.size());
    for (std::string& folder : CatalogueFolders(list.substr(start, end - start)))
      languages.push_back(std::move(folder));
    start = end + 1;
  }
  return languages;
}

}  // namespace touchpadctl
