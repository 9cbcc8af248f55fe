#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/dispatcher.h"

namespace platform::headless {

// A dispatcher that a test pumps itself: nothing runs until the test asks.
// Actions may be queued from any thread.
class ManualDispatcher : public Dispatcher {
 public:
  void RunAsync(DispatcherPriority priority, std::function<void()> action) override;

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
};

}  // namespace platform::headless
