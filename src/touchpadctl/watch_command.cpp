#include <glib-unix.h>

#include <csignal>
#include <iostream>
#include <map>

#include "touchpadctl/commands.h"
#include "touchpadctl/interface_report.h"
#include "touchpadctl/touchpad_discovery.h"

namespace touchpadctl {
namespace {

gboolean Interrupted(gpointer stop) {
  *static_cast<bool*>(stop) = true;
  return G_SOURCE_CONTINUE;
}

}  // namespace

ExitStatus RunWatch(const Invocation& invocation, const LoopWait& wait) {
  // A removal names only the identifier; the name comes from its arrival.
  std::map<std::string, TouchpadInterface> present;
  auto print = [json = invocation.json](WatchEvent event, const TouchpadInterface& touchpad) {
    std::cout << (json ? WatchLineJson(event, touchpad) : WatchLineText(event, touchpad)) << std::flush;
  };
  // Ctrl+C or SIGTERM end the watch as its normal end.
  bool stop = false;
  const guint interrupt = g_unix_signal_add(SIGINT, Interrupted, &stop);
  const guint terminate = g_unix_signal_add(SIGTERM, Interrupted, &stop);

  TouchpadWatch watch(
      wait.Dispatcher(),
      {.added =
           [&](const TouchpadInterface& touchpad) {
             present[touchpad.id] = touchpad;
             print(WatchEvent::Added, touchpad);
           },
       .removed =
           [&](const std::string& id) {
             const auto known = present.find(id);
             const TouchpadInterface touchpad = known != present.end() ? known->second : TouchpadInterface{id, id};
             if (known != present.end()) present.erase(known);
             print(WatchEvent::Removed, touchpad);
           },
       .enumerated = {}});
  // Running out of --timeout is how a bounded watch ends, not a failure.
  wait.Until([&] { return stop; });
  g_source_remove(interrupt);
  g_source_remove(terminate);
  return ExitStatus::Success;
}

}  // namespace touchpadctl
