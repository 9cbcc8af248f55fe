#include "backends/glib/glib_dispatcher.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/thread_handoff.h"

namespace platform::glib {
namespace {

using Uncaught = std::shared_ptr<const std::function<void(std::exception_ptr)>>;

// One source per priority holds every action of that priority: an idle
// source per action would cost a source made, attached and freed for each.
struct ActionQueue {
  explicit ActionQueue(Uncaught onUncaught) : onUncaught(std::move(onUncaught)) {}
  Uncaught onUncaught;
  std::mutex mutex;
  std::deque<std::function<void()>> actions;
  bool ownerGone = false;
};

struct QueueSource {
  GSource source;  // first: GLib allocates and frees the whole struct
  ActionQueue* queue;
};

ActionQueue& QueueOf(GSource* source) { return *reinterpret_cast<QueueSource*>(source)->queue; }

bool HasActions(ActionQueue& queue) {
  const std::lock_guard lock(queue.mutex);
  return !queue.actions.empty();
}

gboolean Prepare(GSource* source, gint* timeout) {
  *timeout = -1;
  return HasActions(QueueOf(source));
}

gboolean Check(GSource* source) { return HasActions(QueueOf(source)); }

// Runs what was queued when the turn began, then what those actions queued:
// a continuation that starts the next step (an open's, then its request's)
// costs no turn of the loop of its own. What the second round queues waits
// for the next turn, so an action that queues itself never holds the loop.
gboolean Dispatch(GSource* source, GSourceFunc, gpointer) {
  ActionQueue& queue = QueueOf(source);
  for (int round = 0; round < 2; ++round) {
    std::deque<std::function<void()>> turn;
    {
      const std::lock_guard lock(queue.mutex);
      turn.swap(queue.actions);
    }
    while (!turn.empty()) {
      auto action = std::move(turn.front());
      turn.pop_front();
      try {
        action();
      } catch (...) {
        // The rest keep their places in case the handler throws on.
        {
          const std::lock_guard lock(queue.mutex);
          queue.actions.insert(queue.actions.begin(), std::make_move_iterator(turn.begin()),
                               std::make_move_iterator(turn.end()));
        }
        turn.clear();
        (*queue.onUncaught)(std::current_exception());
      }
    }
  }
  const std::lock_guard lock(queue.mutex);
  return queue.ownerGone && queue.actions.empty() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

void Finalize(GSource* source) { delete reinterpret_cast<QueueSource*>(source)->queue; }

GSourceFuncs kQueueFuncs = {Prepare, Check, Dispatch, Finalize, nullptr, nullptr};

GSource* AttachQueue(int priority, const Uncaught& onUncaught) {
  GSource* source = g_source_new(&kQueueFuncs, sizeof(QueueSource));
  reinterpret_cast<QueueSource*>(source)->queue = new ActionQueue(onUncaught);
  g_source_set_priority(source, priority);
  // An action that turns the loop itself still sees what it queues run.
  g_source_set_can_recurse(source, TRUE);
  g_source_attach(source, nullptr);
  return source;
}

void DetachQueue(GSource* source) {
  ActionQueue& queue = QueueOf(source);
  bool empty = false;
  {
    const std::lock_guard lock(queue.mutex);
    queue.ownerGone = true;
    empty = queue.actions.empty();
  }
  if (empty) g_source_destroy(source);
  g_source_unref(source);
}

struct TimedAction {
  std::function<void()> action;
  Uncaught onUncaught;
};

gboolean RunTimed(gpointer data) {
  auto* timed = static_cast<TimedAction*>(data);
  TakeOver(timed);
  try {
    timed->action();
  } catch (...) {
    (*timed->onUncaught)(std::current_exception());
  }
  return G_SOURCE_REMOVE;
}

void DeleteTimed(gpointer data) { delete static_cast<TimedAction*>(data); }

}  // namespace

GLibDispatcher::GLibDispatcher(std::function<void(std::exception_ptr)> onUncaught)
    : onUncaught_(std::make_shared<const std::function<void(std::exception_ptr)>>(std::move(onUncaught))),
      normal_(AttachQueue(G_PRIORITY_DEFAULT, onUncaught_)),
      low_(AttachQueue(G_PRIORITY_LOW, onUncaught_)) {}

GLibDispatcher::~GLibDispatcher() {
  DetachQueue(normal_);
  DetachQueue(low_);
}

void GLibDispatcher::RunAsync(DispatcherPriority priority, std::function<void()> action) {
  GSource* source = priority == DispatcherPriority::Low ? low_ : normal_;
  ActionQueue& queue = QueueOf(source);
  {
    const std::lock_guard lock(queue.mutex);
    queue.actions.push_back(std::move(action));
  }
  // The loop's own thread sees the action at its next turn; another thread
  // may be asleep in the loop's poll.
  GMainContext* context = g_source_get_context(source);
  if (!g_main_context_is_owner(context)) g_main_context_wakeup(context);
}

void GLibDispatcher::RunAfter(std::chrono::milliseconds delay, std::function<void()> action) {
  auto timed = std::make_unique<TimedAction>(TimedAction{std::move(action), onUncaught_});
  HandOff(timed.get());
  g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(std::max<int64_t>(delay.count(), 0)), RunTimed,
                     timed.release(), DeleteTimed);
}

}  // namespace platform::glib
