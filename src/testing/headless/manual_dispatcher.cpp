/*
 * Queues actions and runs them only when a caller asks, on that caller's thread. RunAsync fills a
 * normal and a low queue, while RunAfter parks actions until AdvanceTime moves the dispatcher's
 * own clock past their due time and hands them to the normal queue. The queues and that clock are
 * guarded by one mutex, which is released before an action runs.
 */
#include "testing/headless/manual_dispatcher.h"

#include <utility>

namespace platform::headless {

void ManualDispatcher::RunAsync(DispatcherPriority priority, std::function<void()> action) {
  // Notified under the lock: a waiting test may end and destroy the dispatcher
  // as soon as it sees the action, while a worker thread is still notifying.
  std::scoped_lock lock(mutex_);
  (priority == DispatcherPriority::Normal ? normal_ : low_).push_back(std::move(action));
  queued_.notify_all();
}

void ManualDispatcher::RunAfter(std::chrono::milliseconds delay, std::function<void()> action) {
  std::scoped_lock lock(mutex_);
  // Due times count from now_, not from real time, so even a delay of 0 waits for the next
  // AdvanceTime. Actions with equal due times keep the order in which they were added.
  delayed_.emplace(now_ + delay, std::move(action));
}

void ManualDispatcher::AdvanceTime(std::chrono::milliseconds step) {
  std::scoped_lock lock(mutex_);
  now_ += step;
  // Moves actions in order of due time, behind those already queued. With actions due at 10 and 30
  // ms, a step from 0 to 20 moves only the first.
  while (!delayed_.empty() && delayed_.begin()->first <= now_) {
    normal_.push_back(std::move(delayed_.begin()->second));
    delayed_.erase(delayed_.begin());
  }
  queued_.notify_all();
}

size_t ManualDispatcher::DelayedCount() const {
  std::scoped_lock lock(mutex_);
  return delayed_.size();
}

std::function<void()> ManualDispatcher::TakeNext() {
  std::scoped_lock lock(mutex_);
  // Chosen anew for each action: a normal action queued by a low one runs before the next low one.
  auto& queue = normal_.empty() ? low_ : normal_;
  if (queue.empty()) return nullptr;
  auto action = std::move(queue.front());
  queue.pop_front();
  return action;
}

bool ManualDispatcher::RunOne() {
  auto action = TakeNext();
  if (!action) return false;
  // Runs without the lock, so the action may itself queue more work.
  action();
  return true;
}

// Also runs what the actions queue meanwhile, so an action that always queues itself again would
// keep this from returning.
size_t ManualDispatcher::RunPending() {
  size_t count = 0;
  while (RunOne()) ++count;
  return count;
}

bool ManualDispatcher::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  // Real time, unlike now_: waiting here doesn't make delayed actions due.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    RunPending();
    if (done()) return true;
    std::unique_lock lock(mutex_);
    // The predicate is checked before sleeping, so an action queued since RunPending isn't missed.
    // Only queued work ends the wait early; a condition that changes without any is noticed at the
    // deadline.
    if (!queued_.wait_until(lock, deadline, [&] { return !normal_.empty() || !low_.empty(); })) return done();
  }
}

size_t ManualDispatcher::QueuedCount() const {
  std::scoped_lock lock(mutex_);
  return normal_.size() + low_.size();
}

void ManualDispatcher::DiscardPending() {
  std::deque<std::function<void()>> normal;
  std::deque<std::function<void()>> low;
  std::multimap<std::chrono::milliseconds, std::function<void()>> delayed;
  {
    std::scoped_lock lock(mutex_);
    // Swapping leaves the members empty, so whatever the destructors queue lands there and stays
    // for a later run.
    normal.swap(normal_);
    low.swap(low_);
    delayed.swap(delayed_);
  }
  // Destroyed outside the lock: an action's captures may queue on destruction.
}

}  // namespace platform::headless
