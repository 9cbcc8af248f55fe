#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/dispatcher.h"
#include "touchpadctl/setting_table.h"
#include "touchpadctl/touchpad_discovery.h"

namespace touchpadctl {

// Reads one touchpad's settings again and again while it lives, on the main
// thread's loop, and reports each setting whose value differs from the read
// before. The driver tells of no change, so this is how a change made by
// another program (the window, a second tool) is seen. The first read only
// sets what later ones are compared with; a failed read is tried again.
class SettingsFollower {
 public:
  // Values as the driver stores them.
  using Report = std::function<void(const Setting& setting, int32_t previous, int32_t value)>;

  SettingsFollower(platform::Dispatcher& dispatcher, const TouchpadInterface& touchpad,
                   std::chrono::milliseconds interval, Report report);
  // Answers still on their way find nothing to report to.
  ~SettingsFollower();
  SettingsFollower(const SettingsFollower&) = delete;
  SettingsFollower& operator=(const SettingsFollower&) = delete;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace touchpadctl
