/*
 * Checks how a colon-separated desktop list and a probe for installed programs turn into a
 * settings command. Each table row supplies both inputs and the expected command, or nullopt when
 * no entry yields one.
 */
#include "backends/gtk/touchpad_settings_command.h"

#include <gtest/gtest.h>

#include <set>

namespace platform::gtk {
namespace {

TEST(TouchpadSettingsCommand, PicksTheFirstKnownDesktopWhoseProgramIsInstalled) {
  using Command = std::vector<std::string>;
  struct Case {
    const char* desktops;
    std::set<std::string> installed;
    std::optional<Command> expected;
  };
  // With KDE:GNOME both programs are installed, so list order alone picks kcmshell5. GNOME-Classic
  // yields nothing because an entry must match whole, and the empty entries around :GNOME: are
  // skipped.
  const Case kCases[] = {
      {"GNOME", {"gnome-control-center"}, Command{"gnome-control-center", "mouse"}},
      {"ubuntu:GNOME", {"gnome-control-center"}, Command{"gnome-control-center", "mouse"}},
      {"XFCE:GNOME", {"gnome-control-center"}, Command{"gnome-control-center", "mouse"}},
      {"KDE:GNOME", {"kcmshell5", "gnome-control-center"}, Command{"kcmshell5", "kcm_touchpad"}},
      {"GNOME", {}, std::nullopt},
      {"", {"gnome-control-center"}, std::nullopt},
      {"GNOME-Classic", {"gnome-control-center"}, std::nullopt},
      {":GNOME:", {"gnome-control-center"}, Command{"gnome-control-center", "mouse"}},
  };
  for (const auto& c : kCases) {
    auto installed = [&](const std::string& program) { return c.installed.count(program) > 0; };
    EXPECT_EQ(TouchpadSettingsCommand(c.desktops, installed), c.expected) << "desktops=" << c.desktops;
  }
}

}  // namespace
}  // namespace platform::gtk
