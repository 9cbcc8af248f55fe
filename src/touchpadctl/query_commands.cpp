#include <iostream>
#include <vector>

#include "touchpadctl/commands.h"
#include "touchpadctl/interface_report.h"
#include "touchpadctl/reading_report.h"
#include "touchpadctl/touchpad_session.h"

namespace touchpadctl {

ExitStatus RunList(const Invocation& invocation, const LoopWait& wait) {
  const std::vector<TouchpadInterface> present = FindTouchpads(wait);
  // None is an empty list for a script, and a hint for a person.
  if (present.empty()) std::cerr << "orvane-touchpadctl: " << NoTouchpadText() << std::endl;
  std::vector<ListedTouchpad> listed;
  for (const TouchpadInterface& touchpad : present) {
    // Answering is answering the read that show and set make of the settings.
    try {
      TouchpadSession(touchpad, wait).ReadSettings();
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
  const TouchpadSession::Reading read = session.ReadAll();
  reading.functions = read.functions;
  reading.current = read.current;
  reading.defaults = read.defaults;
  std::cout << (invocation.json ? ReadingJson(reading) : ReadingText(reading)) << std::flush;
  return ExitStatus::Success;
}

}  // namespace touchpadctl
