/*
 * Checks the text form of the saved settings: formatting and parsing undo each other, and cut or
 * damaged text is refused whole instead of yielding some of its values. Most damaged cases are a
 * good text with one edit.
 */
#include "emulator/state_file.h"

#include <gtest/gtest.h>

#include <string>

namespace touchpad_emulator {
namespace {

// The second value must stay 5, since the damaged cases search the formatted text for
// Palm_Level=5.
constexpr WritableSettings kSettings = {1, 5, 0, 1, 100, 200, 300, 10000 - 300};

TEST(StateFile, RoundTrips) {
  const auto parse = ParseStateFile(FormatStateFile(kSettings));
  ASSERT_TRUE(parse.settings) << parse.error;
  EXPECT_EQ(*parse.settings, kSettings);
}

TEST(StateFile, EveryTruncationIsRefused) {
  // The longest cut tried drops the last two characters; a text lacking only its final newline is
  // not among the cases.
  const std::string text = FormatStateFile(kSettings);
  // Cutting inside the last line ("end") could leave "e" or "en": refused too.
  for (size_t size = 0; size + 1 < text.size(); ++size) {
    EXPECT_FALSE(ParseStateFile(text.substr(0, size)).settings) << "cut at " << size;
  }
}

TEST(StateFile, RefusesDamagedFiles) {
  const std::string good = FormatStateFile(kSettings);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    // If the pattern is not found, replace throws, so an outdated case cannot pass by leaving the
    // text intact.
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // The values cover a repeated, unknown and absent key as well as bad numbers. The zero bytes
  // need an explicit length, or the string would end at the first one.
  const std::string kCases[] = {
      replaced("format=1", "format=2"),
      replaced("Palm_Level=5", "Palm_Level=5x"),
      replaced("Palm_Level=5", "Palm_Level="),
      replaced("Palm_Level=5", "Palm_Level=99999999999"),
      replaced("Palm_Level=5", "Palm_Level=-1"),  // not a value a write may set
      replaced("Palm_Level=5", "Palm_Level=5\nPalm_Level=6"),
      replaced("Palm_Level=5", "Palm_Levels=5"),
      replaced("Palm_Level=5\n", ""),
      replaced("Palm_Level=5", "Palm_Level 5"),
      good + "TPOnOff=0\n",  // value after the end line
      std::string(5000, '#'),
      std::string("\0\0\0\0", 4),
  };
  for (const auto& text : kCases) EXPECT_FALSE(ParseStateFile(text).settings) << text;
}

TEST(StateFile, ToleratesCommentsBlankLinesAndCrLf) {
  std::string text = "\n# kept by hand\r\nformat=1\r\n";
  // Writes the keys from last to first, so the parse must go by name and not by position.
  for (size_t i = 0; i < kWritableCount; ++i) {
    text += std::string(kWritableNames[kWritableCount - 1 - i]) + "=" +
            std::to_string(kSettings[kWritableCount - 1 - i]) + "\r\n\n";
  }
  text += "end\r\n";
  const auto parse = ParseStateFile(text);
  ASSERT_TRUE(parse.settings) << parse.error;
  EXPECT_EQ(*parse.settings, kSettings);
}

}  // namespace
}  // namespace touchpad_emulator
