/*
 * Finds the command that opens touchpad settings by trying the desktop names in list order against
 * a fixed table. A known desktop whose program is not installed is passed over, and the search
 * goes on.
 */
#include "backends/gtk/touchpad_settings_command.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform::gtk {
namespace {
struct DesktopSettings {
  std::string_view desktop;
  std::vector<std::string> command;
};

const std::vector<DesktopSettings>& KnownDesktops() {
  static const std::vector<DesktopSettings> known{
      {"GNOME", {"gnome-control-center", "mouse"}},
      {"KDE", {"kcmshell5", "kcm_touchpad"}},
      {"XFCE", {"xfce4-mouse-settings"}},
      {"MATE", {"mate-mouse-properties"}},
      {"X-Cinnamon", {"cinnamon-settings", "mouse"}},
  };
  return known;
}
}  // namespace

std::optional<std::vector<std::string>> TouchpadSettingsCommand(
    std::string_view currentDesktops, const std::function<bool(const std::string& program)>& installed) {
  // XDG_CURRENT_DESKTOP is a colon-separated list, most specific first.
  for (size_t start = 0; start <= currentDesktops.size();) {
    // Without a further colon, find gives npos and min cuts it to the length. For "ubuntu:GNOME"
    // the names span 0 to 6 and 7 to 12; start then becomes 13, past the size, and the loop ends.
    const size_t end = std::min(currentDesktops.find(':', start), currentDesktops.size());
    const std::string_view desktop = currentDesktops.substr(start, end - start);
    for (const auto& known : KnownDesktops()) {
      if (known.desktop == desktop && installed(known.command.front())) return known.command;
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace platform::gtk
