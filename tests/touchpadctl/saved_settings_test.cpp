/*
 * Feeds JSON texts to ParseSavedSettings and checks them against two tables, one of texts it
 * accepts and one of texts it refuses. An accepted text gives a list of changes, which StoredOf
 * reduces to sorted pairs so that the order of the changes plays no part. A refused text must
 * throw a CommandFailure with the usage status and a message holding the expected fragment. The
 * name saved.json is passed beside the text and shows up in some of those messages.
 */
#include "touchpadctl/saved_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "touchpadctl/exit_status.h"

namespace touchpadctl {
namespace {

// Setting name and value as the driver stores it, in the table's order.
using Stored = std::vector<std::pair<std::string, int32_t>>;

// Sorts by name, so an expected list has to be written alphabetically: palm-rejection, smartarea,
// smartarea-left.
Stored StoredOf(const std::vector<SettingChange>& changes) {
  Stored stored;
  for (const SettingChange& change : changes) stored.push_back({std::string(change.setting->name), change.value});
  std::sort(stored.begin(), stored.end());
  return stored;
}

TEST(SavedSettingsTest, ReadsWhatShowPrintsOrAPartOfIt) {
  struct Case {
    const char* text;
    Stored stored;
  };
  // The expected numbers are the driver's: level 5 becomes 4, false becomes 0, and "15%" becomes
  // 1500, in hundredths of a percent.
  const Case cases[] = {
      // As show --json prints it: a level as the window shows it, driver_value aside.
      {R"({"device": {"id": "x", "name": "touchpad0"}, "touchpad_on": true,
           "settings": {"palm-rejection": {"driver_name": "Palm_Level", "value": 5, "default": 3,
                                           "driver_value": 4, "driver_default": 2},
                        "smartarea": {"driver_name": "SmartArea_Enable", "value": false, "default": true},
                        "smartarea-left": {"value": 1250}}})",
       {{"palm-rejection", 4}, {"smartarea", 0}, {"smartarea-left", 1250}}},
      // Bare values, either name in any case, and the words set takes.
      {R"({"settings": {"STV_LEVEL": 1, "Touchpad": "off", "smartarea-top": "15%"}})",
       {{"sensitivity", 0}, {"smartarea-top", 1500}, {"touchpad", 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(StoredOf(ParseSavedSettings(c.text, "saved.json")), c.stored) << c.text;
}

TEST(SavedSettingsTest, RefusesAFileWithAnythingWrong) {
  struct Case {
    const char* text;
    const char* message;
  };
  // A true given to a level is quoted back as "on". The last case names one setting by both of its
  // names, which counts as giving it twice.
  const Case cases[] = {
      {"", "saved.json is not JSON"},
      {"{\"settings\": {\"touchpad\": true}", "saved.json is not JSON"},
      {"[]", "saved.json holds no settings"},
      {"{\"settings\": {}}", "saved.json holds no settings"},
      {"{\"settings\": [1, 2]}", "saved.json holds no settings"},
      {"{\"touchpad_on\": true}", "saved.json holds no settings"},
      {R"({"settings": {"palm": 2}})", "unknown setting \"palm\""},
      {R"({"settings": {"palm-rejection": {"value": 6}}})", "palm-rejection takes a level from 1 to 5, not \"6\""},
      {R"({"settings": {"palm-rejection": true}})", "not \"on\""},
      {R"({"settings": {"sensitivity": 2.5}})", "not \"2.5\""},
      {R"({"settings": {"smartarea": {"default": true}}})", "smartarea takes on or off"},
      {R"({"settings": {"smartarea-top": 9001}})", "a margin from 0 to 9000"},
      {R"({"settings": {"Palm_Level": 2, "palm-rejection": 3}})", "palm-rejection is given twice"},
  };
  for (const Case& c : cases) {
    try {
      ParseSavedSettings(c.text, "saved.json");
      // Reached only when nothing was thrown. It records the failure without ending the test, so
      // the remaining cases still run.
      ADD_FAILURE() << c.text;
    } catch (const CommandFailure& failure) {
      EXPECT_EQ(failure.Status(), ExitStatus::Usage) << c.text;
      EXPECT_NE(std::string(failure.what()).find(c.message), std::string::npos) << c.text << ": " << failure.what();
    }
  }
}

}  // namespace
}  // namespace touchpadctl
