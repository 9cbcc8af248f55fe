#include "touchpadctl/translations.h"

#include <clocale>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "touchpadctl/message_catalogue.h"
#include "touchpadctl/system_locale.h"

namespace touchpadctl {
namespace {

// Read once at start-up, on the main thread, before any text is shown.
std::optional<MessageCatalogue>& Catalogue() {
  static std::optional<MessageCatalogue> catalogue;
  return catalogue;
}

std::optional<MessageCatalogue> ReadCatalogue(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return MessageCatalogue::FromBytes(std::move(bytes).str());
}

}  // namespace

std::vector<std::string> CatalogueFolders(std::string locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty()) return {};
  std::vector<std::string> folders = {locale};
  if (const size_t territory = locale.find_first_of("_-"); territory != std::string::npos) {
    folders.push_back(locale.substr(0, territory));
  }
  return folders;
}

void UseTranslations() {
  const std::vector<std::string> languages = UserLanguages();
  // Untranslated, the tool needs no locale: loading one opens a dozen files,
  // a fair part of a one-shot command's time.
  if (languages.empty()) return;
  // The system's own texts (an errno's words) in the same language.
  std::setlocale(LC_ALL, "");
  // Installed on Linux and in a build tree: share/locale beside bin/; by the
  // Windows package: locale/ beside the program, which has no bin/.
  const std::filesystem::path program = ExecutableFolder();
  const std::filesystem::path roots[] = {program.parent_path() / "share" / "locale", program / "locale"};
  for (const std::string& language : languages) {
    // English is the texts themselves.
    if (language == "en" || language.starts_with("en_")) return;
    for (const auto& root : roots) {
      Catalogue() = ReadCatalogue(root / language / "LC_MESSAGES" / (std::string(kTranslationDomain) + ".mo"));
      if (Catalogue()) return;
    }
  }
}

const char* Translated(const char* text) {
  const char* translation = Catalogue() ? Catalogue()->Find(text) : nullptr;
  return translation ? translation : text;
}

}  // namespace touchpadctl
