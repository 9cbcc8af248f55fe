/*
 * Checks the way from command-line words to the driver's data in its separate steps.
 * ParseSettingValue turns one word into a stored number, FindSetting looks a name up,
 * ParseSettingChanges combines both over name and value pairs, and ApplySettingChanges puts the
 * result into a copy of the UserData held. Limits on a single value are tested at parsing, while
 * the limit on two opposite margins is tested at applying, since it depends on the data held.
 */
#include "touchpadctl/setting_changes.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "touchpadctl/exit_status.h"

namespace touchpadctl {
namespace {

using OrvaneTouchpad::UserData;

TEST(SettingValueTest, TakesWhatThePageAllows) {
  struct Case {
    SettingKind kind;
    const char* text;
    // Empty means the text is refused. That has to differ from 0, which is a valid result for
    // "off", for level 1 and for a margin of 0.
    std::optional<int32_t> value;
  };
  // Margins are stored in hundredths of a percent, so "12.5%" gives 1250 and "0.01%" gives 1, the
  // smallest step. "1.234%" has a digit too many and is refused rather than rounded. "90.01%"
  // would be 9001, one above the limit of 9000. A percentage needs digits on both sides of its
  // point, and signs are refused even where the number would be in range, as in "+1" or "-0%".
  const Case cases[] = {
      {SettingKind::Switch, "on", 1},
      {SettingKind::Switch, "off", 0},
      {SettingKind::Switch, "true", 1},
      {SettingKind::Switch, "0", 0},
      {SettingKind::Switch, "ON", 1},
      {SettingKind::Switch, "Off", 0},
      {SettingKind::Switch, "yEs", 1},
      {SettingKind::Switch, "NO", 0},
      {SettingKind::Switch, "TRUE", 1},
      {SettingKind::Switch, "False", 0},
      {SettingKind::Switch, "2", {}},
      {SettingKind::Switch, "onn", {}},
      {SettingKind::Switch, "o", {}},
      {SettingKind::Switch, "", {}},
      // A level as the window shows it, returned as the driver stores it.
      {SettingKind::Level, "1", 0},
      {SettingKind::Level, "5", 4},
      {SettingKind::Level, "0", {}},
      {SettingKind::Level, "6", {}},
      {SettingKind::Level, "-1", {}},
      {SettingKind::Level, "+1", {}},
      {SettingKind::Level, "1x", {}},
      {SettingKind::Level, "", {}},
      {SettingKind::Level, "99999999999", {}},
      {SettingKind::Margin, "0", 0},
      {SettingKind::Margin, "9000", 9000},
      {SettingKind::Margin, "9001", {}},
      {SettingKind::Margin, "15%", 1500},
      {SettingKind::Margin, "12.5%", 1250},
      {SettingKind::Margin, "0.01%", 1},
      {SettingKind::Margin, "90%", 9000},
      {SettingKind::Margin, "90.01%", {}},
      {SettingKind::Margin, "100%", {}},
      {SettingKind::Margin, "1.234%", {}},
      {SettingKind::Margin, ".5%", {}},
      {SettingKind::Margin, "5.%", {}},
      {SettingKind::Margin, "%", {}},
      {SettingKind::Margin, "-0%", {}},
      {SettingKind::Margin, "1e3", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSettingValue(c.kind, c.text), c.value) << c.text;
}

TEST(SettingChangesTest, ParsesPairsByEitherName) {
  const std::vector<std::string> arguments = {"palm-rejection", "3", "SmartArea_Enable", "off", "smartarea-top", "20%"};
  const auto changes = ParseSettingChanges(arguments);
  // An assertion that ends the test, because the lines below index three elements.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].setting->driverName, "Palm_Level");
  EXPECT_EQ(changes[0].value, 2);  // the driver's level
  EXPECT_EQ(changes[1].setting->name, "smartarea");
  EXPECT_EQ(changes[1].value, 0);
  EXPECT_EQ(changes[2].value, 2000);
}

// Names, as values, in any case: a shell habit, and the driver's names mix cases.
TEST(SettingChangesTest, NamesAreFoundInAnyCase) {
  struct Case {
    const char* name;
    // Empty when no setting may be found under the name.
    std::string_view found;
  };
  const Case cases[] = {{"palm-rejection", "palm-rejection"},
                        {"Palm-Rejection", "palm-rejection"},
                        {"PALM_LEVEL", "palm-rejection"},
                        {"palm_level", "palm-rejection"},
                        {"tponoff", "touchpad"},
                        {"SMARTAREA_UP_RANGE", "smartarea-top"},
                        {"palm_rejection", {}},
                        {"palm-rejection ", {}},
                        {"", {}}};
  for (const Case& c : cases) {
    const Setting* setting = FindSetting(c.name);
    // FindSetting gives null for an unknown name. That is mapped to an empty view here, so that
    // found and unknown names go through the same comparison.
    EXPECT_EQ(setting ? setting->name : std::string_view(), c.found) << c.name;
  }
}

// Fields that the arguments don't mention are filled in first and the whole structs are compared,
// so a change to any compared field that was not asked for fails the test.
TEST(SettingChangesTest, AppliesOnlyTheChangedFields) {
  UserData current;
  current.TPOnOff = true;
  current.uBIOS_TP_Status = true;
  current.UserValue8 = -8;
  current.SmartArea_Up_range = 1000;
  const std::vector<std::string> arguments = {"sensitivity", "5", "smartarea-bottom", "8000"};
  UserData expected = current;
  // Level 5 on the command line is 4 in the driver's data.
  expected.STV_Level = 4;
  expected.SmartArea_Down_range = 8000;
  EXPECT_EQ(ApplySettingChanges(current, ParseSettingChanges(arguments)), expected);
}

// Opposite margins may add up to 9000 at most: 1500 held and 7500 new make exactly 9000 and pass,
// while 7501 makes 9001 and is refused. The extreme held values guard the arithmetic: the largest
// int32_t plus 1 must not wrap around to a negative sum that would pass, and the smallest must
// count as 0, leaving room for the full 9000.
TEST(SettingChangesTest, ChecksAMarginAgainstTheOppositeOneHeld) {
  struct Case {
    int32_t heldRight;
    int32_t newLeft;
    bool accepted;
  };
  const Case cases[] = {
      {1500, 7500, true},
      {1500, 7501, false},
      {-3000, 9000, true},                              // a negative margin held counts as none
      {std::numeric_limits<int32_t>::max(), 1, false},  // no overflow
      {std::numeric_limits<int32_t>::min(), 9000, true},
  };
  for (const Case& c : cases) {
    UserData current;
    current.SmartArea_Right_range = c.heldRight;
    const std::vector<std::string> arguments = {"smartarea-left", std::to_string(c.newLeft)};
    // Parsed outside the EXPECT_THROW below: each new margin is valid by itself, so the refusal
    // has to come from ApplySettingChanges.
    const auto changes = ParseSettingChanges(arguments);
    if (c.accepted) {
      EXPECT_EQ(ApplySettingChanges(current, changes).SmartArea_Left_range, c.newLeft) << c.heldRight;
    } else {
      EXPECT_THROW(ApplySettingChanges(current, changes), CommandFailure) << c.heldRight;
    }
  }
}

// The sum must be checked on the final values. The new bottom of 8000 beside the held top of 8000
// would make 16000, but beside the new top of 1000 it makes 9000, which is just allowed.
TEST(SettingChangesTest, BothMarginsOfAnAxisChangeTogether) {
  UserData current;
  current.SmartArea_Up_range = 8000;
  current.SmartArea_Down_range = 500;
  // Each alone would be too much beside the margin held; together they fit.
  const std::vector<std::string> arguments = {"smartarea-top", "1000", "smartarea-bottom", "8000"};
  const UserData next = ApplySettingChanges(current, ParseSettingChanges(arguments));
  EXPECT_EQ(next.SmartArea_Up_range, 1000);
  EXPECT_EQ(next.SmartArea_Down_range, 8000);
}

TEST(SettingChangesTest, FailuresAreUsageErrors) {
  // In turn: no arguments at all, an unknown name, a name without a value, a setting given twice,
  // another unknown name, and two settings given twice under different names. The last two show
  // that duplicates are judged by the setting found and not by the spelling.
  const std::vector<std::vector<std::string>> wrong = {{},
                                                       {"nothing", "1"},
                                                       {"palm-rejection"},
                                                       {"palm-rejection", "1", "palm-rejection", "2"},
                                                       {"tp-on-off", "on"},
                                                       {"TPOnOff", "on", "touchpad", "off"},
                                                       {"palm-rejection", "1", "PALM_LEVEL", "2"}};
  for (const auto& arguments : wrong) {
    try {
      ParseSettingChanges(arguments);
      ADD_FAILURE() << testing::PrintToString(arguments);
    } catch (const CommandFailure& failure) {
      EXPECT_EQ(failure.Status(), ExitStatus::Usage);
    }
  }
}

}  // namespace
}  // namespace touchpadctl
