#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device_watcher.h"
#include "touchpadctl/interface_names.h"
#include "touchpadctl/loop_wait.h"

namespace touchpadctl {

// A touchpad's device interface: the identifier requests open, and the
// short name people see ("touchpad0").
struct TouchpadInterface {
  std::string id;
  std::string name;
  bool operator==(const TouchpadInterface&) const = default;
};

// Follows the touchpad interfaces with the platform's device watcher. The
// callbacks run on the main thread, in the order the watcher reported.
class TouchpadWatch {
 public:
  struct Callbacks {
    std::function<void(const TouchpadInterface&)> added;
    std::function<void(const std::string& id)> removed;
    std::function<void()> enumerated;  // everything present then was added
  };

  TouchpadWatch(platform::Dispatcher& dispatcher, Callbacks callbacks);
  ~TouchpadWatch();
  TouchpadWatch(const TouchpadWatch&) = delete;
  TouchpadWatch& operator=(const TouchpadWatch&) = delete;

 private:
  std::shared_ptr<platform::DeviceWatcher> watcher_;
  std::shared_ptr<Callbacks> callbacks_;   // shared with reports still queued
  std::shared_ptr<InterfaceNames> names_;  // the main thread's
};

// Per system (touchpad_discovery_linux.cpp, touchpad_discovery_win32.cpp):

// The touchpads present now, named as the watch names them; none when
// there is nowhere to look. Fails with TimedOut when the listing does not
// end within the bound, with Refused when the system cannot list them.
std::vector<TouchpadInterface> FindTouchpads(const LoopWait& wait);

// Why no touchpad was found, for people: where the tool looked and the
// likely causes.
std::string NoTouchpadText();

// Whether two identifiers name the same interface: Windows paths are the
// same in any case.
bool SameInterface(const std::string& id, const std::string& other);

// The short names the watch gives where the device layer names touchpads by
// their paths, starting from the touchpads present; nothing where the device
// layer's names serve.
std::shared_ptr<InterfaceNames> NamesForWatch();

// The one meant: the one named by --device (its identifier or its name),
// else the only one. Fails with NoTouchpad when there is none (or none by
// that name), and with Usage when several are there and none is named.
TouchpadInterface ChooseTouchpad(const std::vector<TouchpadInterface>& present,
                                 const std::optional<std::string>& device);

}  // namespace touchpadctl
