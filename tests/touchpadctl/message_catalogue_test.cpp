/*
 * Builds small gettext catalogues in memory, in either byte order, and checks what
 * MessageCatalogue finds in them and which damaged ones it refuses. The damaged ones are cut or
 * altered copies of one good catalogue, so each differs from it in a single respect. A last test
 * reads the files compiled by msgfmt, so the reader is not judged by this builder alone.
 */
#include "touchpadctl/message_catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace touchpadctl {
namespace {

// A catalogue as msgfmt lays it out: header, the two tables, then the
// strings, each ended by a NUL.
std::string Catalogue(const std::vector<std::pair<std::string, std::string>>& entries, bool bigEndian = false) {
  std::string words;
  // Writes one 32-bit word in the chosen byte order: 0x950412de becomes de 12 04 95, or 95 04 12
  // de when bigEndian is set.
  const auto word = [&](uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      const int shift = bigEndian ? 24 - 8 * i : 8 * i;
      words += static_cast<char>((value >> shift) & 0xFF);
    }
  };
  const auto count = static_cast<uint32_t>(entries.size());
  // The header is seven words, 28 bytes, and each table entry is a length and an offset, 8 bytes.
  // With four entries the translations start at 60 and the strings at 92.
  const uint32_t originals = 28;
  const uint32_t translations = originals + 8 * count;
  uint32_t offset = translations + 8 * count;
  std::string strings;
  std::vector<std::pair<uint32_t, uint32_t>> originalEntries, translationEntries;
  for (const auto& [original, translation] : entries) {
    // The offset is taken before the string is appended, and the length leaves out the closing
    // NUL.
    originalEntries.push_back({static_cast<uint32_t>(original.size()), offset + static_cast<uint32_t>(strings.size())});
    strings += original + '\0';
  }
  for (const auto& [original, translation] : entries) {
    translationEntries.push_back(
        {static_cast<uint32_t>(translation.size()), offset + static_cast<uint32_t>(strings.size())});
    strings += translation + '\0';
  }
  for (const uint32_t header : {0x950412deU, 0U, count, originals, translations, 0U, 0U}) word(header);
  for (const auto& [length, at] : originalEntries) word(length), word(at);
  for (const auto& [length, at] : translationEntries) word(length), word(at);
  return words + strings;
}

// The originals are not sorted, as "Usage:" stands before "%1", so a search that relied on sorted
// order could miss one.
const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Usage:", "Aufruf:"},
    {"%1 is given twice", "%1 ist zweimal angegeben"},
    {"untranslated", ""},
};

TEST(MessageCatalogueTest, FindsTheTranslationsInEitherByteOrder) {
  for (const bool bigEndian : {false, true}) {
    const auto catalogue = MessageCatalogue::FromBytes(Catalogue(kEntries, bigEndian));
    ASSERT_TRUE(catalogue) << bigEndian;
    EXPECT_STREQ(catalogue->Find("Usage:"), "Aufruf:");
    EXPECT_STREQ(catalogue->Find("%1 is given twice"), "%1 ist zweimal angegeben");
    // An empty translation counts as none, the header under the empty original is not given out as
    // a message, and "Usage" must not match "Usage:".
    EXPECT_EQ(catalogue->Find("untranslated"), nullptr);
    EXPECT_EQ(catalogue->Find(""), nullptr);
    EXPECT_EQ(catalogue->Find("Usage"), nullptr);
  }
}

// Every cut of a good catalogue, and one whose offsets point past its end,
// is refused without reading outside it (the sanitizers' runs see to that).
TEST(MessageCatalogueTest, RefusesWhatIsNoWholeCatalogue) {
  const std::string whole = Catalogue(kEntries);
  for (size_t length = 0; length < whole.size(); ++length) {
    EXPECT_FALSE(MessageCatalogue::FromBytes(whole.substr(0, length))) << length;
  }
  std::string wrongMagic = whole;
  wrongMagic[0] = 'x';
  EXPECT_FALSE(MessageCatalogue::FromBytes(wrongMagic));
  std::string hugeCount = whole;
  // Bytes 8 to 11 are the entry count. At 0xFFFFFFFF, 28 + 8 * count wraps to 20 in 32 bits, so a
  // bounds check done in that width would pass.
  hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = '\xFF';
  EXPECT_FALSE(MessageCatalogue::FromBytes(hugeCount));
  std::string noTerminator = whole;
  // The last byte is the NUL of the final, empty translation. Strings are handed out as C strings,
  // so each needs its terminator.
  noTerminator.back() = 'x';
  EXPECT_FALSE(MessageCatalogue::FromBytes(noTerminator));
}

// The catalogue the build compiles from po/, as the tool reads it.
TEST(MessageCatalogueTest, ReadsTheCataloguesMsgfmtWrote) {
  for (const auto& [language, usage] : {std::pair<const char*, const char*>{"de", "Aufruf:"}, {"he", "שימוש:"}}) {
    std::ifstream file(std::string(ORVANE_LOCALE_DIR) + "/" + language + "/LC_MESSAGES/orvane-touchpad.mo",
                       std::ios::binary);
    ASSERT_TRUE(file) << language;
    std::stringstream bytes;
    bytes << file.rdbuf();
    const auto catalogue = MessageCatalogue::FromBytes(bytes.str());
    ASSERT_TRUE(catalogue) << language;
    EXPECT_STREQ(catalogue->Find("Usage:"), usage) << language;
  }
}

}  // namespace
}  // namespace touchpadctl
