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

// An action and the handler of the dispatcher that queued it.
struct Queued {
  std::function<void()> action;
  Uncaught onUncaught;
};

// One source per priority holds every action of that priority, whichever
// dispatcher queued it: an idle source per action would cost a source made,
// attached and freed for each, and two queues would leave the order between
// their actions to GLib.
struct ActionQueue {
  std::mutex mutex;
  std::deque<Queued> actions;
  int dispatchers = 0;   // that hold it
  bool removed = false;  // taken off the context: a new dispatcher makes another
};

struct QueueSource {
  GSource source;  // first: GLib allocates and frees the whole struct
  ActionQueue* queue;
};

ActionQueue& QueueOf(GSource* source) { return *reinterpret_cast<QueueSource*>(source)->queue; }

// The default context's queues, Normal and Low, while a dispatcher holds
// them or they hold actions.
std::mutex sharedMutex;
GSource* shared[2] = {nullptr, nullptr};

GSource*& SharedSlot(int priority) { return shared[priority == G_PRIORITY_LOW ? 1 : 0]; }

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
    std::deque<Queued> turn;
    {
      const std::lock_guard lock(queue.mutex);
      turn.swap(queue.actions);
    }
    while (!turn.empty()) {
      Queued queued = std::move(turn.front());
      turn.pop_front();
      try {
        queued.action();
      } catch (...) {
        // The rest keep their places in case the handler throws on.
        {
          const std::lock_guard lock(queue.mutex);
          queue.actions.insert(queue.actions.begin(), std::make_move_iterator(turn.begin()),
                               std::make_move_iterator(turn.end()));
        }
        turn.clear();
        (*queued.onUncaught)(std::current_exception());
      }
    }
  }
  const std::lock_guard lock(queue.mutex);
  queue.removed = queue.dispatchers == 0 && queue.actions.empty();
  return queue.removed ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

void Finalize(GSource* source) {
  {
    const std::lock_guard lock(sharedMutex);
    GSource*& slot = SharedSlot(g_source_get_priority(source));
    if (slot == source) slot = nullptr;
  }
  delete reinterpret_cast<QueueSource*>(source)->queue;
}

GSourceFuncs kQueueFuncs = {Prepare, Check, Dispatch, Finalize, nullptr, nullptr};

// The queue of this priority on the default context, made when there is
// none; the caller holds a reference.
GSource* HoldQueue(int priority) {
  const std::lock_guard lock(sharedMutex);
  GSource*& slot = SharedSlot(priority);
  if (slot) {
    ActionQueue& queue = QueueOf(slot);
    const std::lock_guard queueLock(queue.mutex);
    if (!queue.removed) {
      ++queue.dispatchers;
      return g_source_ref(slot);
    }
  }
  GSource* source = g_source_new(&kQueueFuncs, sizeof(QueueSource));
  auto* queue = new ActionQueue;
  queue->dispatchers = 1;
  reinterpret_cast<QueueSource*>(source)->queue = queue;
  g_source_set_priority(source, priority);
  // An action that turns the loop itself still sees what it queues run.
  g_source_set_can_recurse(source, TRUE);
  g_source_attach(source, nullptr);
  slot = source;
  return source;
}

void LetGo(GSource* source) {
  ActionQueue& queue = QueueOf(source);
  bool remove = false;
  {
    const std::lock_guard lock(queue.mutex);
    remove = --queue.dispatchers == 0 && queue.actions.empty();
    if (remove) queue.removed = true;
  }
  if (remove) g_source_destroy(source);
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
      normal_(HoldQueue(G_PRIORITY_DEFAULT)),
      low_(HoldQueue(G_PRIORITY_LOW)) {}

GLibDispatcher::~GLibDispatcher() {
  LetGo(normal_);
  LetGo(low_);
}

void GLibDispatcher::RunAsync(DispatcherPriority priority, std::function<void()> action) {
  GSource* source = priority == DispatcherPriority::Low ? low_ : normal_;
  ActionQueue& queue = QueueOf(source);
  {
    const std::lock_guard lock(queue.mutex);
    queue.actions.push_back({std::move(action), onUncaught_});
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
