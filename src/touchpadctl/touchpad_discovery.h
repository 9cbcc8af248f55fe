#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device_watcher.h"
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
  std::shared_ptr<Callbacks> callbacks_;  // shared with reports still queued
};

// The touchpads present now; none when there is no folder to look in. Fails
// with TimedOut when the first listing does not end within the bound.
std::vector<TouchpadInterface> FindTouchpads(const LoopWait& wait);

// Why no touchpad was found, for people: the folder searched and the likely
// causes.
std::string NoTouchpadText();

// The one meant: the one named by --device (its identifier or its name),
// else the only one. Fails with NoTouchpad when there is none (or none by
// that name), and with Usage when several are there and none is named.
TouchpadInterface ChooseTouchpad(const std::vector<TouchpadInterface>& present,
                                 const std::optional<std::string>& device);

}  // namespace touchpadctl
