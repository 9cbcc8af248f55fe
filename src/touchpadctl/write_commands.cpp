#include <glib/gi18n.h>

#include "touchpadctl/commands.h"
#include "touchpadctl/reading_report.h"
#include "touchpadctl/setting_changes.h"
#include "touchpadctl/touchpad_session.h"

namespace touchpadctl {
namespace {

using OrvaneTouchpad::UserData;

// As on the page: while the BIOS forbids edits, nothing is written.
void RefuseWhileBiosLocked(const UserData& current) {
  if (!current.uBIOS_TP_Status) {
    throw CommandFailure(ExitStatus::Refused, _("the BIOS forbids changes to the touchpad's settings"));
  }
}

}  // namespace

ExitStatus RunSet(const Invocation& invocation, const LoopWait& wait) {
  // A wrong name or value ends the command before the touchpad is asked.
  const std::vector<SettingChange> changes = ParseSettingChanges(invocation.arguments);
  TouchpadSession session(ChooseTouchpad(FindTouchpads(wait), invocation.device), wait);
  // A write carries all eight values: the others are sent as the touchpad holds them.
  const UserData current = session.ReadSettings();
  RefuseWhileBiosLocked(current);
  session.WriteSettings(ApplySettingChanges(current, changes));
  return ExitStatus::Success;
}

ExitStatus RunReset(const Invocation& invocation, const LoopWait& wait) {
  TouchpadSession session(ChooseTouchpad(FindTouchpads(wait), invocation.device), wait);
  if (!ResetSupported(session.ReadFunctions())) {
    throw CommandFailure(ExitStatus::Refused, _("this touchpad does not support a reset to its factory defaults"));
  }
  RefuseWhileBiosLocked(session.ReadSettings());
  // Only defaults that were read are written: never a record of zeros.
  session.WriteSettings(session.ReadDefaults());
  return ExitStatus::Success;
}

ExitStatus RunDeviceCommand(const Invocation& invocation, const LoopWait& wait) {
  // Allowed in the BIOS lock too, as on the page.
  TouchpadSession(ChooseTouchpad(FindTouchpads(wait), invocation.device), wait).SendDeviceCommand();
  return ExitStatus::Success;
}

}  // namespace touchpadctl
