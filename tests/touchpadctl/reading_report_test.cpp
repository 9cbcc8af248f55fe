/*
 * Feeds one fixed TouchpadReading to the JSON and text reports and pins what scripts and users see
 * of it. Both show levels one higher than the driver stores them, while only the JSON also carries
 * the stored number. The JSON is parsed again before it is compared, so its spacing does not
 * matter.
 */
#include "touchpadctl/reading_report.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "touchpadctl/interface_report.h"

namespace touchpadctl {
namespace {

TEST(MarginPercentTest, ShowsHundredthsOnlyWhereThereAreAny) {
  struct Case {
    int32_t units;
    const char* text;
  };
  // A unit is a hundredth of a percent: 1205 gives 12.05% and 1250 drops its last zero to give
  // 12.5%. The smallest int32_t has no positive counterpart in 32 bits, so taking its absolute
  // value needs a wider type.
  const Case cases[] = {
      {1500, "15%"}, {1250, "12.5%"}, {1205, "12.05%"}, {1, "0.01%"},
      {0, "0%"},     {10000, "100%"}, {-150, "-1.5%"},  {std::numeric_limits<int32_t>::min(), "-21474836.48%"}};
  for (const Case& c : cases) EXPECT_EQ(MarginPercent(c.units), c.text) << c.units;
}

// The sample the tests share. Palm_Level differs between current and defaults so that a mix-up
// shows, and the first function word has every bit set but bit 0, the one behind reset_supported.
TouchpadReading Reading() {
  TouchpadReading reading;
  reading.touchpad = {"/run/touchpad0-x.sock", "touchpad0"};
  reading.current.TPOnOff = true;
  reading.current.Palm_Level = 3;
  reading.current.uBIOS_TP_Status = true;
  reading.defaults.Palm_Level = 2;
  reading.functions = {0xFFFFFFFE, 5};
  return reading;
}

TEST(ReadingReportTest, JsonKeysStayTheSame) {
  const auto shown = nlohmann::json::parse(ReadingJson(Reading()));
  EXPECT_EQ(shown["reset_supported"], false);  // bit 0 clear
  EXPECT_EQ(shown["features"]["TPUISupportFunction"], 0xFFFFFFFEu);
  EXPECT_EQ(shown["settings"]["touchpad"]["value"], true);
  EXPECT_EQ(shown["settings"]["touchpad"]["default"], false);
  // Levels as the window shows them, and what the driver stores named apart.
  EXPECT_EQ(
      shown["settings"]["palm-rejection"],
      nlohmann::json(
          {{"driver_name", "Palm_Level"}, {"value", 4}, {"default", 3}, {"driver_value", 3}, {"driver_default", 2}}));
  // A margin has three members where a level has five.
  EXPECT_EQ(shown["settings"]["smartarea-top"].size(), 3u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : shown.items()) keys.push_back(key);
  // The JSON library keeps object keys sorted, so this list is alphabetical whatever order the
  // report writes them in.
  EXPECT_EQ(keys, (std::vector<std::string>{"bios_allows_edits", "device", "features", "reset_supported", "settings",
                                            "touchpad_on"}));
}

TEST(ReadingReportTest, IdentifiersThatAreNoUtf8StillGiveJson) {
  TouchpadReading reading = Reading();
  // The bytes ff and fe occur nowhere in UTF-8, and the c3 below lacks its second byte. By default
  // the library throws when it writes such strings.
  reading.touchpad.id = "/run/touch\xff\xfe-x.sock";
  EXPECT_TRUE(nlohmann::json::accept(ReadingJson(reading)));
  EXPECT_TRUE(nlohmann::json::accept(WatchLineJson(WatchEvent::Removed, reading.touchpad)));
  EXPECT_TRUE(nlohmann::json::accept(ListJson({{reading.touchpad, "x\xc3"}})));
}

TEST(ReadingReportTest, TextShowsValuesAsSetTakesThem) {
  const std::string text = ReadingText(Reading());
  EXPECT_NE(text.find("Reset supported:   no\n"), std::string::npos) << text;
  EXPECT_NE(text.find("palm-rejection    Palm_Level             4"), std::string::npos) << text;
  // Reading() leaves STV_Level alone, so the 1 shown here stands for a stored 0.
  EXPECT_NE(text.find("sensitivity       STV_Level              1"), std::string::npos) << text;
  EXPECT_NE(text.find("the driver stores the level minus 1"), std::string::npos) << text;
  EXPECT_NE(text.find("smartarea         SmartArea_Enable       off"), std::string::npos) << text;
  EXPECT_NE(text.find("smartarea-top     SmartArea_Up_range     0 (0%)"), std::string::npos) << text;
}

}  // namespace
}  // namespace touchpadctl
