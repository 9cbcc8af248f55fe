#pragma once

#include <glib.h>

#include <exception>
#include <functional>
#include <memory>

#include "platform/dispatcher.h"

namespace platform::glib {

// The UI thread's queue is the GLib main loop: Normal actions run at the
// default priority, Low ones after everything else, drawing included. Every
// GLibDispatcher puts its actions in the one queue of the default context,
// so the window's, the tool's and the device transport's keep one order:
// within one priority actions run in queue order; one queued by a running
// action runs in the same turn of the loop, after those queued before it.
// RunAsync may be called from any thread. An action that throws hands the
// exception to the `onUncaught` of the dispatcher that queued it, since it
// cannot travel through GLib's C frames.
class GLibDispatcher : public Dispatcher {
 public:
  explicit GLibDispatcher(std::function<void(std::exception_ptr)> onUncaught);
  // Actions still queued run all the same; the queue goes once no
  // dispatcher holds it and it is empty.
  ~GLibDispatcher() override;
  GLibDispatcher(const GLibDispatcher&) = delete;
  GLibDispatcher& operator=(const GLibDispatcher&) = delete;

  void RunAsync(DispatcherPriority priority, std::function<void()> action) override;
  // A GLib timeout at the default priority.
  void RunAfter(std::chrono::milliseconds delay, std::function<void()> action) override;

 private:
  // Shared with queued actions, which may outlive the dispatcher.
  std::shared_ptr<const std::function<void(std::exception_ptr)>> onUncaught_;
  GSource* normal_;
  GSource* low_;
};

}  // namespace platform::glib
