#pragma once

#include <string_view>
#include <vector>

#include "touchpadctl/setting_changes.h"

namespace touchpadctl {

// The settings of a file that `show --json` printed, or a part of them:
// "settings" maps a setting's name (either, in any case) to an object with
// its "value", or to the value itself; a value as show prints it (true or
// false, a level from 1 to 5, a margin in ten-thousandths) or as set takes
// it. The rest of the file is not read. Every name and value is checked;
// fails with a Usage CommandFailure naming the first that is wrong.
std::vector<SettingChange> ParseSavedSettings(std::string_view text, std::string_view fileName);

}  // namespace touchpadctl
