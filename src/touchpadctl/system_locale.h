#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace touchpadctl {

// The folder of the running executable: the catalogues are under
// share/locale beside its bin/ folder (in the build tree as when installed).
std::filesystem::path ExecutableFolder();

// The user's languages for messages, most wanted first, as catalogue
// folder names ("de_DE", "de"); none when messages stay untranslated.
std::vector<std::string> UserLanguages();

// "de_DE.UTF-8@euro" -> "de_DE", "de": the folders one locale name
// stands for, the more precise first.
std::vector<std::string> CatalogueFolders(std::string locale);

}  // namespace touchpadctl
