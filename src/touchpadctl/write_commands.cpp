#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "touchpadctl/commands.h"
#include "touchpadctl/reading_report.h"
#include "touchpadctl/saved_settings.h"
#include "touchpadctl/setting_changes.h"
#include "touchpadctl/text_format.h"
#include "touchpadctl/touchpad_session.h"
#include "touchpadctl/translations.h"
#include "touchpadctl/write_report.h"

namespace touchpadctl {
namespace {

using OrvaneTouchpad::UserData;

// As on the page: while the BIOS forbids edits, nothing is written.
void RefuseWhileBiosLocked(const UserData& current) {
  if (!current.uBIOS_TP_Status) {
    throw CommandFailure(ExitStatus::Refused, _("the BIOS forbids changes to the touchpad's settings"));
  }
}

// Silent unless asked: a script that only wants the write needs no output.
void Tell(const Invocation& invocation, const WriteReport& report) {
  if (!invocation.verbose && !invocation.json) return;
  std::cout << (invocation.json ? WriteReportJson(report) : WriteReportText(report)) << std::flush;
}

// The named settings (all, when `named` is empty: only those that changed)
// before and after the write.
WriteReport Report(const TouchpadInterface& touchpad, std::string_view command, const UserData& before,
                   const UserData& after, const std::vector<SettingChange>& named) {
  WriteReport report{touchpad, command, {}};
  for (const Setting& setting : Settings()) {
    const bool wanted = named.empty() ? ValueOf(setting, before) != ValueOf(setting, after)
                                      : std::any_of(named.begin(), named.end(), [&](const SettingChange& change) {
                                          return change.setting == &setting;
                                        });
    if (wanted) report.changes.push_back({&setting, ValueOf(setting, before), ValueOf(setting, after)});
  }
  return report;
}

// The changes in one write: all eight values, the others as the touchpad
// holds them.
ExitStatus WriteChanges(const Invocation& invocation, std::string_view command,
                        const std::vector<SettingChange>& changes, const LoopWait& wait) {
  const TouchpadInterface touchpad = ChooseTouchpad(FindTouchpads(wait), invocation.device);
  TouchpadSession session(touchpad, wait);
  const UserData current = session.ReadSettings();
  RefuseWhileBiosLocked(current);
  const UserData written = ApplySettingChanges(current, changes);
  session.WriteSettings(written);
  Tell(invocation, Report(touchpad, command, current, written, changes));
  return ExitStatus::Success;
}

std::string ReadWhole(const std::string& path) {
  if (path == "-") return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  if (file) text << file.rdbuf();
  if (!file || file.bad()) {
    throw CommandFailure(ExitStatus::Usage, Format(_("cannot read %1: %2"), path, std::strerror(errno)));
  }
  return text.str();
}

}  // namespace

ExitStatus RunSet(const Invocation& invocation, const LoopWait& wait) {
  // A wrong name or value ends the command before the touchpad is asked.
  return WriteChanges(invocation, "set", ParseSettingChanges(invocation.arguments), wait);
}

ExitStatus RunApply(const Invocation& invocation, const LoopWait& wait) {
  // The whole file is checked before the touchpad is asked.
  const std::string& path = invocation.arguments.front();
  return WriteChanges(invocation, "apply", ParseSavedSettings(ReadWhole(path), path), wait);
}

ExitStatus RunReset(const Invocation& invocation, const LoopWait& wait) {
  const TouchpadInterface touchpad = ChooseTouchpad(FindTouchpads(wait), invocation.device);
  TouchpadSession session(touchpad, wait);
  if (!ResetSupported(session.ReadFunctions())) {
    throw CommandFailure(ExitStatus::Refused, _("this touchpad does not support a reset to its factory defaults"));
  }
  const UserData current = session.ReadSettings();
  RefuseWhileBiosLocked(current);
  // Only defaults that were read are written: never a record of zeros.
  const UserData defaults = session.ReadDefaults();
  session.WriteSettings(defaults);
  Tell(invocation, Report(touchpad, "reset", current, defaults, {}));
  return ExitStatus::Success;
}

ExitStatus RunDeviceCommand(const Invocation& invocation, const LoopWait& wait) {
  const TouchpadInterface touchpad = ChooseTouchpad(FindTouchpads(wait), invocation.device);
  // Allowed in the BIOS lock too, as on the page.
  TouchpadSession(touchpad, wait).SendDeviceCommand();
  Tell(invocation, {touchpad, "command", {}});
  return ExitStatus::Success;
}

}  // namespace touchpadctl
