#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "platform/dispatcher.h"

namespace platform::headless {

// A dispatcher that a test pumps itself: nothing runs until the test asks.
// Actions may be queued from any thread.
class ManualDispatcher : public Dispatcher {
 public:
  void RunAsync(DispatcherPriority priority, std::function<void()> action) override;
  // Waits for AdvanceTime: time stands still until the test moves it.
  void RunAfter(std::chrono::milliseconds delay, std::function<void()> action) override;
  // Moves the clock on; delayed actions now due join the Normal queue in the
  // order they fall due. Runs nothing itself.
  void AdvanceTime(std::chrono::milliseconds step);
  size_t DelayedCount() const;

  // Runs the first queued action, if any. Returns whether one ran.
  bool RunOne();
  // Runs actions until the queue is empty, including those queued meanwhile.
  // Returns how many ran.
  size_t RunPending();
  // Runs actions as they arrive until `done` holds or `timeout` passes.
  // Returns whether `done` held.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  size_t QueuedCount() const;
  // Drops what never ran, as a closing window does. Queued actions often hold
  // the page that holds this dispatcher: dropping them breaks that cycle.
  void DiscardPending();

 private:
  std::function<void()> TakeNext();

  mutable std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::function<void()>> normal_;
  std::deque<std::function<void()>> low_;
  std::chrono::milliseconds now_{0};
  // By due time; equal times keep the order they were asked for.
  std::multimap<std::chrono::milliseconds, std::function<void()>> delayed_;
};

}  // namespace platform::headless
