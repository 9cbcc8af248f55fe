#include <windows.h>

#include <cwchar>

#include "backends/win32/wide_text.h"
#include "touchpadctl/system_locale.h"

namespace touchpadctl {

std::filesystem::path ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::filesystem::path(L".");
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path).parent_path();
    }
    path.resize(path.size() * 2);  // cut short: a longer path
  }
}

// The variables gettext reads, when set, as it reads them on Windows too;
// else the languages the user chose for Windows' own texts.
std::vector<std::string> UserLanguages() {
  if (auto languages = LanguagesFromEnvironment()) return *languages;
  ULONG count = 0;
  ULONG size = 0;
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0) return {};
  std::vector<wchar_t> names(size);
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) return {};
  std::vector<std::string> languages;
  // "de-DE\0he-IL\0\0": a list of names ended by an empty one.
  for (const wchar_t* name = names.data(); name < names.data() + names.size() && *name; name += wcslen(name) + 1) {
    for (std::string& folder : CatalogueFolders(platform::win32::Narrow(name))) languages.push_back(std::move(folder));
  }
  return languages;
}

}  // namespace touchpadctl
