// Touchpads on Linux: sockets in the device folder, named by their files.
#include <memory>

#include "protocol/linux/device_directory.h"
#include "touchpadctl/text_format.h"
#include "touchpadctl/touchpad_discovery.h"
#include "touchpadctl/translations.h"

namespace touchpadctl {

// Looks the folder up again rather than taking it from the search, so the text fits whichever
// reason left the list empty.
std::string NoTouchpadText() {
  const auto folder = touchpad_protocol::DeviceDirectoryFromEnvironment();
  if (!folder) {
    // Over SSH or under sudo there may be no runtime folder to look in.
    return _(
        "no touchpad found: neither ORVANE_TOUCHPAD_DEVICE_DIR nor XDG_RUNTIME_DIR is set, so there is no "
        "folder to look in");
  }
  return Format(_("no touchpad found in %1: the touchpad's driver is not running, or, without the "
                  "driver, the emulator (orvane-touchpad-emulator) is not running"),
                *folder);
}

std::vector<TouchpadInterface> FindTouchpads(const LoopWait& wait) {
  // With no folder there is nothing to watch. The empty list lets ChooseTouchpad fail with the
  // text above, which names the missing variables.
  if (!touchpad_protocol::DeviceDirectoryFromEnvironment()) return {};
  auto found = std::make_shared<std::vector<TouchpadInterface>>();
  auto enumerated = std::make_shared<bool>(false);
  // Lives only for this call: its destructor detaches the callbacks on return and on the throw
  // below.
  TouchpadWatch watch(wait.Dispatcher(),
                      {.added = [found](const TouchpadInterface& touchpad) { found->push_back(touchpad); },
                       .removed = {},
                       .enumerated = [enumerated] { *enumerated = true; }});
  // Waiting runs the loop that delivers the reports. Each added report is queued before the
  // enumerated one, so the list is complete once the flag is set.
  if (!wait.Until([&] { return *enumerated; })) {
    throw CommandFailure(ExitStatus::TimedOut, wait.TimedOutText(_("the list of touchpads")));
  }
  return *found;
}

// File names are case-sensitive here, so the identifiers must be equal byte for byte.
bool SameInterface(const std::string& id, const std::string& other) { return id == other; }

// With null, the watch passes on the name each device reports.
std::shared_ptr<InterfaceNames> NamesForWatch() { return nullptr; }

}  // namespace touchpadctl
