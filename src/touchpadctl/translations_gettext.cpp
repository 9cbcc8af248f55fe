/*
 * Translates through libintl: UseTranslations sets the locale and binds the domain, which has to
 * happen before Translated looks texts up in it.
 */
#include <libintl.h>

#include <clocale>
#include <filesystem>
#include <system_error>

#include "touchpadctl/translations.h"

namespace touchpadctl {

void UseTranslations() {
  std::setlocale(LC_ALL, "");
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  // A program at /opt/x/bin/tool gives /opt/x; if the link cannot be read, /usr is assumed.
  const auto prefix = error ? std::filesystem::path("/usr") : executable.parent_path().parent_path();
  bindtextdomain(kTranslationDomain, (prefix / "share" / "locale").c_str());
  // Translations come out as UTF-8 whatever character set the locale names.
  bind_textdomain_codeset(kTranslationDomain, "UTF-8");
}

const char* Translated(const char* text) { return dgettext(kTranslationDomain, text); }

}  // namespace touchpadctl
