#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gtk {

// The system's touchpad settings, as the URI the application asks for.
inline constexpr std::string_view kTouchpadSettingsUri = "ms-settings:devices-touchpad";

// The fixed argument list that opens the touchpad settings of the running
// desktop (XDG_CURRENT_DESKTOP, colon-separated names), if the desktop is one
// we know and its settings program is installed.
std::optional<std::vector<std::string>> TouchpadSettingsCommand(
    std::string_view currentDesktops, const std::function<bool(const std::string& program)>& installed);

}  // namespace platform::gtk
