/*
 * Checks that the German and Hebrew catalogues translate the fixed labels and a range of banner
 * texts. It takes the banner strings from BannerMessageText itself and looks each one up in a map
 * parsed from the .po file. Rewording a banner text therefore fails the test until both catalogues
 * carry the new msgid.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "backends/gtk/status_banner_element.h"

namespace {
using platform::ui::BannerMessage;

// msgid → msgstr of a catalogue, continuation lines joined. Enough for the
// catalogues we write ourselves; escapes other than \" and \\ do not occur.
std::map<std::string, std::string> ReadCatalogue(const std::string& path) {
  std::map<std::string, std::string> entries;
  std::ifstream in(path);
  std::string line, id, text, *target = nullptr;
  auto unquote = [](const std::string& quoted) {
    std::string out;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
      // Skips the backslash and keeps the character after it, so a\"b yields a"b; the bound keeps
      // the closing quote from being taken as escaped.
      if (quoted[i] == '\\' && i + 2 < quoted.size()) ++i;
      out += quoted[i];
    }
    return out;
  };
  auto flush = [&] {
    // The catalogue header has an empty msgid, so it is left out, as is the empty state before the
    // first entry.
    if (!id.empty()) entries[id] = text;
    id.clear();
    text.clear();
  };
  while (std::getline(in, line)) {
    if (line.starts_with("msgid ")) {
      flush();
      target = &id;
      *target = unquote(line.substr(6));
    } else if (line.starts_with("msgstr ")) {
      target = &text;
      *target = unquote(line.substr(7));
    } else if (line.starts_with("\"") && target) {
      *target += unquote(line);
    }
  }
  flush();
  return entries;
}

TEST(BannerTexts, EveryMessageHasItsGermanAndHebrewTranslation) {
  for (const char* language : {"de", "he"}) {
    const auto catalogue = ReadCatalogue(std::string(ORVANE_PO_DIR) + "/" + language + ".po");
    ASSERT_FALSE(catalogue.empty()) << language;
    std::vector<std::string> texts = {"Error: %s", "Retry", "Turn on"};
    for (int m = static_cast<int>(BannerMessage::LookingForTouchpad);
         m <= static_cast<int>(BannerMessage::ReadingSettings); ++m) {
      texts.emplace_back(platform::gtk::BannerMessageText(static_cast<BannerMessage>(m)));
    }
    for (const auto& text : texts) {
      auto found = catalogue.find(text);
      ASSERT_NE(found, catalogue.end()) << language << ": " << text;
      EXPECT_FALSE(found->second.empty()) << language << ": " << text;
    }
  }
}
}  // namespace
