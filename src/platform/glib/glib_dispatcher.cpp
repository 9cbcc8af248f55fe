/*
 * Queues actions as one-shot sources on GLib's default main context, idle ones for RunAsync and
 * timeouts for RunAfter. Each action travels in a heap-allocated QueuedAction that the source
 * owns: RunQueued runs it, and DeleteQueued frees it once the source is removed. HandOff before
 * queueing pairs with TakeOver at the start of the run.
 */
#include "platform/glib/glib_dispatcher.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/thread_handoff.h"

namespace platform::glib {
namespace {
struct QueuedAction {
  std::function<void()> action;
  // Shared, so an action that outlives the dispatcher can still report its exception.
  std::shared_ptr<const std::function<void(std::exception_ptr)>> onUncaught;
};

gboolean RunQueued(gpointer data) {
  auto* queued = static_cast<QueuedAction*>(data);
  TakeOver(queued);
  // No exception may unwind through GLib's C frames, so each one ends at the handler.
  try {
    queued->action();
  } catch (...) {
    (*queued->onUncaught)(std::current_exception());
  }
  return G_SOURCE_REMOVE;
}

void DeleteQueued(gpointer data) { delete static_cast<QueuedAction*>(data); }
}  // namespace

GLibDispatcher::GLibDispatcher(std::function<void(std::exception_ptr)> onUncaught)
    : onUncaught_(std::make_shared<const std::function<void(std::exception_ptr)>>(std::move(onUncaught))) {}

void GLibDispatcher::RunAsync(DispatcherPriority priority, std::function<void()> action) {
  auto queued = std::make_unique<QueuedAction>(QueuedAction{std::move(action), onUncaught_});
  HandOff(queued.get());
  // GLib runs lower numbers first: G_PRIORITY_DEFAULT is 0 and G_PRIORITY_LOW 300.
  g_idle_add_full(priority == DispatcherPriority::Low ? G_PRIORITY_LOW : G_PRIORITY_DEFAULT, RunQueued,
                  queued.release(), DeleteQueued);
}

void GLibDispatcher::RunAfter(std::chrono::milliseconds delay, std::function<void()> action) {
  auto queued = std::make_unique<QueuedAction>(QueuedAction{std::move(action), onUncaught_});
  HandOff(queued.get());
  // A negative delay becomes 0; cast to unsigned as it is, it would turn into a very long wait.
  g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(std::max<int64_t>(delay.count(), 0)), RunQueued,
                     queued.release(), DeleteQueued);
}

}  // namespace platform::glib
