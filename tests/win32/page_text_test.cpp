// The page's string tables: which one a user gets, its reading direction,
// that every table has every text, and the buttons' access keys.
#include "backends/win32/page_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "backends/win32/page_resources.h"

namespace platform::win32 {
namespace {

// SUBLANG_NEUTRAL adds nothing to the primary language, so this is the bare id 0x07. The regional
// cases below, de-DE and de-AT, both expect this value back, so a table is keyed by language
// without region.
constexpr LANGID kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_NEUTRAL);
constexpr LANGID kHebrew = MAKELANGID(LANG_HEBREW, SUBLANG_NEUTRAL);
// The two tests that walk every table loop over this list, so a new table is checked by them only
// once it is added here.
constexpr LANGID kTables[] = {kFallbackTable, kGerman, kHebrew};

TEST(PageText, EachUserGetsTheTableOfTheirFirstLanguageThatHasOneAndEnglishOtherwise) {
  const struct {
    std::vector<LANGID> preferred;
    LANGID table;
    const char* what;
  } cases[] = {
      {{MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)}, kFallbackTable, "en-US"},
      {{MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)}, kGerman, "de-DE"},
      {{MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN_AUSTRIAN)}, kGerman, "de-AT shares the German table"},
      {{MAKELANGID(LANG_HEBREW, SUBLANG_HEBREW_ISRAEL)}, kHebrew, "he-IL"},
      {{MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH)}, kFallbackTable, "fr-FR has no table"},
      {{MAKELANGID(LANG_ARABIC, SUBLANG_ARABIC_SAUDI_ARABIA)}, kFallbackTable, "ar-SA has no table"},
      {{MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)},
       kGerman,
       "the first wanted language that has one"},
      {{}, kFallbackTable, "no languages at all"},
  };
  // HasPageTable is the lookup handed to the chooser, so the cases depend on which tables really
  // exist: a French table would change what both French rows must expect.
  for (const auto& c : cases) EXPECT_EQ(ChoosePageTable(c.preferred, HasPageTable), c.table) << c.what;
}

TEST(PageText, TheTableShownDecidesTheDirectionNotTheUsersLocale) {
  EXPECT_TRUE(ReadsRightToLeft(kHebrew));
  EXPECT_FALSE(ReadsRightToLeft(kGerman));
  EXPECT_FALSE(ReadsRightToLeft(kFallbackTable));
  // An Arabic user reads the English page, left to right.
  const std::vector<LANGID> arabic{MAKELANGID(LANG_ARABIC, SUBLANG_ARABIC_SAUDI_ARABIA)};
  // The direction is asked of the chosen table. Arabic has none, so the choice is kFallbackTable,
  // which reads left to right.
  EXPECT_FALSE(ReadsRightToLeft(ChoosePageTable(arabic, HasPageTable)));
}

TEST(PageText, EveryTableHasEveryTextAndALanguageWithoutOneReadsEnglish) {
  // A control's text id is the base plus its connection id; the base itself, offset 0, is a text
  // too.
  std::vector<unsigned> ids{ORVANE_STRING_BASE};
  for (unsigned connection : {3U, 5U, 6U, 8U, 10U, 11U, 12U, 13U, 14U, 15U})
    ids.push_back(ORVANE_STRING_BASE + connection);
  // The count comes from page_resources, so a banner message added there is checked here without
  // an edit.
  for (int message = 0; message < page_resources::BannerMessageCount(); ++message)
    ids.push_back(static_cast<unsigned>(ORVANE_BANNER_STRING_BASE + message));
  for (unsigned id : {ORVANE_BANNER_ERROR_STRING, ORVANE_AREA_SENTENCE_STRING, ORVANE_BANNER_RETRY_STRING,
                      ORVANE_BANNER_TURN_ON_STRING, ORVANE_START_FAILED_STRING, ORVANE_TOGGLE_ACTION_STRING,
                      ORVANE_LINK_ACTION_STRING, ORVANE_AREA_KEYS_STRING})
    ids.push_back(id);
  // Each slider's level texts are a run of kLevelCount consecutive ids from its own base.
  for (int level = 0; level < page_resources::kLevelCount; ++level) {
    ids.push_back(static_cast<unsigned>(ORVANE_PALM_LEVEL_STRING + level));
    ids.push_back(static_cast<unsigned>(ORVANE_STV_LEVEL_STRING + level));
  }
  for (unsigned id = ORVANE_COMPANION_STRING_BASE; id < ORVANE_COMPANION_STRING_BASE + ORVANE_COMPANION_COUNT; ++id)
    ids.push_back(id);
  for (LANGID table : kTables)
    for (unsigned id : ids) EXPECT_FALSE(PageTextIn(table, id).empty()) << "table " << table << ", text " << id;
  // One id read through three languages shows that the table argument picks the text, and that
  // French, having no table, gets the English one.
  EXPECT_EQ(PageTextIn(kGerman, ORVANE_STRING_BASE + 6), L"Empfindlichkeit");
  EXPECT_EQ(PageTextIn(kHebrew, ORVANE_STRING_BASE + 6), L"רגישות");
  const LANGID french = MAKELANGID(LANG_FRENCH, SUBLANG_NEUTRAL);
  EXPECT_EQ(PageTextIn(french, ORVANE_STRING_BASE + 6), L"Sensitivity");
}

TEST(PageText, EachButtonHasOneAccessKeyAndNoTwoShareOneInATable) {
  const unsigned buttons[] = {ORVANE_STRING_BASE + 11, ORVANE_STRING_BASE + 12, ORVANE_STRING_BASE + 15,
                              ORVANE_BANNER_RETRY_STRING, ORVANE_BANNER_TURN_ON_STRING};
  for (LANGID table : kTables) {
    std::vector<wchar_t> keys;
    for (unsigned id : buttons) {
      const std::wstring text = PageTextIn(table, id);
      const auto mark = text.find(L'&');
      // This must stop the test: npos + 1 wraps to 0, and the first letter would then be taken for
      // the access key.
      ASSERT_NE(mark, std::wstring::npos) << "table " << table << ", text " << id;
      EXPECT_EQ(text.find(L'&', mark + 1), std::wstring::npos) << "one mark only";
      // Lower-cased because access keys ignore case: "&R" and "&r" in one table would clash.
      keys.push_back(static_cast<wchar_t>(towlower(text[mark + 1])));
    }
    // Sorting puts equal keys side by side, where adjacent_find sees them: r, a, r becomes a, r, r
    // and is reported.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "table " << table;
  }
  EXPECT_EQ(WithoutMnemonic(L"&Reset"), L"Reset");
  // A doubled mark stands for a literal ampersand and leaves one behind, while a single mark
  // before a letter is dropped.
  EXPECT_EQ(WithoutMnemonic(L"Fish && &Chips"), L"Fish & Chips");
  // A mark at the very end has no letter to underline and stays as it is.
  EXPECT_EQ(WithoutMnemonic(L"End&"), L"End&");
}

}  // namespace
}  // namespace platform::win32
