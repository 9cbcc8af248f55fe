/*
 * Chooses the command that opens the mouse or touchpad settings of the running desktop. The
 * colon-separated desktop names are tried in order, and the first known one whose program is
 * installed wins.
 */
#include "platform/gtk/touchpad_settings_command.h"

#include <ranges>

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
  for (auto part : currentDesktops | std::views::split(':')) {
    std::string_view desktop(part.begin(), part.end());
    for (const auto& known : KnownDesktops()) {
      // Names match exactly, including case. For "ubuntu:GNOME", "ubuntu" matches nothing and
      // "GNOME" gives gnome-control-center with "mouse"; if that program is not installed, the
      // search goes on.
      if (known.desktop == desktop && installed(known.command.front())) return known.command;
    }
  }
  return std::nullopt;
}

}  // namespace platform::gtk
