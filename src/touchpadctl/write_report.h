#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "touchpadctl/setting_table.h"
#include "touchpadctl/touchpad_discovery.h"

namespace touchpadctl {

// What a write did, for --verbose: the settings it carried that the command
// named (set, apply) or that changed (reset), before and after.
struct WriteReport {
  TouchpadInterface touchpad;
  std::string_view command;  // the command word: "set", "apply", "reset", "command"
  struct Change {
    const Setting* setting;
    int32_t previous;  // as the driver stores it
    int32_t value;
  };
  std::vector<Change> changes;
};

// One line a setting, in the user's language; values as set takes them.
std::string WriteReportText(const WriteReport& report);
// One JSON object; values as show --json prints them.
std::string WriteReportJson(const WriteReport& report);

}  // namespace touchpadctl
