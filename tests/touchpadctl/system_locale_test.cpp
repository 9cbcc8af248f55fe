/*
 * Checks the list of languages UserLanguages derives from the environment. Each case puts its
 * variables in place through a LocaleVariables object, asks for the list, and lets the object
 * restore the environment before the next case.
 */
#include "touchpadctl/system_locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace touchpadctl {
namespace {

// The variables gettext reads, set for one case and put back after it.
class LocaleVariables {
 public:
  explicit LocaleVariables(const std::map<std::string, std::string>& values) {
    // All four are cleared first, so the locale of the machine running the test can't leak into a
    // case.
    for (const char* name : kNames) {
      if (const char* value = std::getenv(name)) saved_[name] = value;
      unsetenv(name);
    }
    for (const auto& [name, value] : values) setenv(name.c_str(), value.c_str(), 1);
  }
  ~LocaleVariables() {
    // A variable that was unset before has no saved value, so it must be removed here and not just
    // overwritten.
    for (const char* name : kNames) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::map<std::string, std::string> saved_;
};

TEST(SystemLocaleTest, LanguagesAreChosenAsGettextChoosesThem) {
  struct Case {
    std::map<std::string, std::string> variables;
    std::vector<std::string> languages;
  };
  // A name with a region is followed by its bare language, without encoding or modifier:
  // "de_AT@euro" gives de_AT, then de. When LANGUAGE applies, its list replaces the locale's own,
  // so de_DE is absent from that case.
  const Case cases[] = {
      {{}, {}},
      {{{"LANG", "de_DE.UTF-8"}}, {"de_DE", "de"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "he_IL.UTF-8"}}, {"he_IL", "he"}},
      {{{"LC_ALL", "he_IL.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, {"he_IL", "he"}},
      {{{"LANG", "de_AT@euro"}}, {"de_AT", "de"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "he:de_CH"}}, {"he", "de_CH", "de"}},
      // LANGUAGE means nothing while the locale is C.
      {{{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "de"}}, {}},
      {{{"LC_ALL", "POSIX"}}, {}},
      {{{"LANG", "C"}}, {}},
  };
  for (const Case& c : cases) {
    // Needs a name: a temporary would be destroyed, and the environment restored, before
    // UserLanguages runs.
    const LocaleVariables variables(c.variables);
    EXPECT_EQ(UserLanguages(), c.languages) << testing::PrintToString(c.variables);
  }
}

}  // namespace
}  // namespace touchpadctl
