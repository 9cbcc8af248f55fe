// The manual page is prose, so it states the ranges as numbers: it must
// state the ones the tool and the window keep to.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/touchpad_values.h"

namespace touchpadctl {
namespace {

using namespace touchpad_protocol;

// Joins the manual into one line with single spaces, so a pattern matches even where a sentence is
// wrapped. A file that cannot be opened gives empty text, which the test refuses first.
std::string ManualText() {
  std::ifstream file(ORVANE_TOOL_MANUAL);
  std::stringstream text;
  text << file.rdbuf();
  // Sentences run over lines.
  return std::regex_replace(text.str(), std::regex(R"(\s+)"), " ");
}

TEST(ManualTest, StatesTheRangesTheToolKeepsTo) {
  const std::string manual = ManualText();
  ASSERT_FALSE(manual.empty()) << ORVANE_TOOL_MANUAL;
  struct Case {
    const char* pattern;
    std::vector<int> numbers;
  };
  // Each pattern captures just the numbers to compare, in the order of its list; the optional
  // "(the least)" is a non-capturing group and adds none.
  const Case cases[] = {
      {R"(level from (\d+)(?: \(the least\))? to (\d+))", {kLowestShownLevel, kHighestShownLevel}},
      {R"(shown from (\d+) to (\d+))", {kLowestShownLevel, kHighestShownLevel}},
      {R"(levels \((\d+) to (\d+)\))", {kLowestShownLevel, kHighestShownLevel}},
      {R"(level minus (\d+))", {kShownLevelOffset}},
      {R"(\((\d+) to (\d+)\) in \*Palm_Level\*)", {kLowestLevel, kHighestLevel}},
      {R"((\d+) to (\d+) ten-thousandths)", {0, kMostMarginsPerAxis}},
      {R"((\d+)% to (\d+)%)", {0, kMostMarginsPerAxis * 100 / kMarginScale}},
      {R"(at most (\d+) between them)", {kMostMarginsPerAxis}},
  };
  for (const auto& c : cases) {
    const std::regex pattern(c.pattern);
    int found = 0;
    // Every place that matches has to agree, not only the first. Group 0 is the whole match, so
    // the numbers start at group 1.
    for (auto match = std::sregex_iterator(manual.begin(), manual.end(), pattern); match != std::sregex_iterator();
         ++match, ++found) {
      std::vector<int> numbers;
      for (size_t group = 1; group < match->size(); ++group) numbers.push_back(std::stoi((*match)[group].str()));
      EXPECT_EQ(numbers, c.numbers) << '"' << match->str() << '"';
    }
    // Without this, rewording the manual would leave a pattern matching nothing and its range
    // unchecked.
    EXPECT_GT(found, 0) << "nothing in the manual says " << c.pattern;
  }
}

}  // namespace
}  // namespace touchpadctl
