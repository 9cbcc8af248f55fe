#include <chrono>
#include <iostream>
#include <map>
#include <memory>

#include "touchpadctl/commands.h"
#include "touchpadctl/interface_report.h"
#include "touchpadctl/interruption.h"
#include "touchpadctl/settings_follower.h"
#include "touchpadctl/touchpad_discovery.h"

namespace touchpadctl {
namespace {

// How soon a change another program made shows: the driver does not tell
// of one, so each touchpad is read this often.
constexpr std::chrono::milliseconds kReadInterval{200};

struct Present {
  TouchpadInterface touchpad;
  std::unique_ptr<SettingsFollower> follower;
};

}  // namespace

ExitStatus RunWatch(const Invocation& invocation, const LoopWait& wait) {
  const bool json = invocation.json;
  const auto print = [](const std::string& line) { std::cout << line << std::flush; };
  // A removal names only the identifier; the name comes from its arrival.
  std::map<std::string, Present> present;
  const Interruption interruption;

  TouchpadWatch watch(
      wait.Dispatcher(),
      {.added =
           [&](const TouchpadInterface& touchpad) {
             print(json ? WatchLineJson(WatchEvent::Added, touchpad) : WatchLineText(WatchEvent::Added, touchpad));
             auto report = [json, touchpad, print](const Setting& setting, int32_t previous, int32_t value) {
               print(json ? WatchChangeJson(touchpad, setting, previous, value)
                          : WatchChangeText(touchpad, setting, value));
             };
             present[touchpad.id] = {
                 touchpad, std::make_unique<SettingsFollower>(wait.Dispatcher(), touchpad, kReadInterval, report)};
           },
       .removed =
           [&](const std::string& id) {
             const auto known = present.find(id);
             const TouchpadInterface touchpad =
                 known != present.end() ? known->second.touchpad : TouchpadInterface{id, id};
             if (known != present.end()) present.erase(known);
             print(json ? WatchLineJson(WatchEvent::Removed, touchpad) : WatchLineText(WatchEvent::Removed, touchpad));
           },
       .enumerated = {}});
  // Running out of --timeout is how a bounded watch ends, not a failure.
  wait.Until([&] { return interruption.Requested(); });
  return ExitStatus::Success;
}

}  // namespace touchpadctl
