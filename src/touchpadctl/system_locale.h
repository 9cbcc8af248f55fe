#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace touchpadctl {

// The folder of the running executable: the catalogues are under
// share/locale beside its bin/ folder (in the build tree as when installed).
std::filesystem::path ExecutableFolder();

// The user's languages for messages, most wanted first, as catalogue
// folder names ("de_DE", "de"); none when messages stay untranslated.
std::vector<std::string> UserLanguages();

// The languages the locale variables ask for, as gettext reads them; nothing
// when none of LC_ALL, LC_MESSAGES and LANG is set.
std::optional<std::vector<std::string>> LanguagesFromEnvironment();

// "de_DE.UTF-8@euro" -> "de_DE", "de": the folders one locale name
// stands for, the more precise first.
std::vector<std::string> CatalogueFolders(std::string locale);

}  // namespace touchpadctl
