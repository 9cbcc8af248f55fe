#include <glib/gi18n.h>

#include <iostream>
#include <vector>

#include "touchpadctl/commands.h"
#include "touchpadctl/interface_report.h"
#include "touchpadctl/reading_report.h"
#include "touchpadctl/touchpad_session.h"

namespace touchpadctl {

ExitStatus RunList(const Invocation& invocation, const LoopWait& wait) {
  const std::vector<TouchpadInterface> present = FindTouchpads(wait);
  if (present.empty()) throw CommandFailure(ExitStatus::NoTouchpad, _("no touchpad found"));
  std::vector<ListedTouchpad> listed;
  for (const TouchpadInterface& touchpad : present) {
    // Answering is reading the feature bits: the smallest question there is.
    try {
      TouchpadSession(touchpad, wait).ReadFunctions();
      listed.push_back({touchpad, std::nullopt});
    } catch (const CommandFailure& failure) {
      listed.push_back({touchpad, failure.what()});
    }
  }
  std::cout << (invocation.json ? ListJson(listed) : ListText(listed)) << std::flush;
  return ExitStatus::Success;
}

ExitStatus RunShow(const Invocation& invocation, const LoopWait& wait) {
  TouchpadReading reading;
  reading.touchpad = ChooseTouchpad(FindTouchpads(wait), invocation.device);
  TouchpadSession session(reading.touchpad, wait);
  reading.functions = session.ReadFunctions();
  reading.current = session.ReadSettings();
  reading.defaults = session.ReadDefaults();
  std::cout << (invocation.json ? ReadingJson(reading) : ReadingText(reading)) << std::flush;
  return ExitStatus::Success;
}

}  // namespace touchpadctl
