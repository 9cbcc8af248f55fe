#pragma once

#include <optional>
#include <string>
#include <vector>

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

}  // namespace touchpadctl
