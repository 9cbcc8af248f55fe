#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "touchpadctl/setting_table.h"
#include "touchpadctl/touchpad_discovery.h"

namespace touchpadctl {

// One line of `list`: a touchpad and whether it answered a read, with the
// reason when it did not.
struct ListedTouchpad {
  TouchpadInterface touchpad;
  std::optional<std::string> failure;  // nothing: it answers
};

std::string ListText(const std::vector<ListedTouchpad>& touchpads);
std::string ListJson(const std::vector<ListedTouchpad>& touchpads);

enum class WatchEvent { Added, Removed };

// One line of `watch`, ending in a newline. The event words and keys stay
// the same in every language, so scripts can read either form.
std::string WatchLineText(WatchEvent event, const TouchpadInterface& touchpad);
std::string WatchLineJson(WatchEvent event, const TouchpadInterface& touchpad);

// A setting of a touchpad present that changed, its values as the driver
// stores them: "changed", the name, the identifier, the setting and its new
// value as set takes it; JSON adds the value before.
std::string WatchChangeText(const TouchpadInterface& touchpad, const Setting& setting, int32_t value);
std::string WatchChangeJson(const TouchpadInterface& touchpad, const Setting& setting, int32_t previous, int32_t value);

}  // namespace touchpadctl
