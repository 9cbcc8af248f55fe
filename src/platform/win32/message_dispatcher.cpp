/*
 * Queues actions under a mutex and runs them on the thread that owns window_. RunAsync posts a
 * wake message unless one is outstanding; RunQueued then drains both queues through TakeNext.
 */
#include "platform/win32/message_dispatcher.h"

#include <utility>

namespace platform::win32 {
namespace {
constexpr UINT kRunQueued = WM_APP + 1;
}  // namespace

MessageDispatcher::MessageDispatcher(std::function<void(std::exception_ptr)> failed)
    : failed_(std::move(failed)), window_([this](UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != kRunQueued) return false;
        RunQueued();
        result = 0;
        return true;
      }) {}

void MessageDispatcher::RunAsync(DispatcherPriority priority, std::function<void()> action) {
  bool wake = false;
  {
    std::scoped_lock lock(mutex_);
    (priority == DispatcherPriority::Normal ? normal_ : low_).push_back(std::move(action));
    wake = !std::exchange(wakePosted_, true);
  }
  // One wake message at a time keeps the thread's message queue short during
  // a burst; the woken loop drains everything queued until then.
  if (wake) PostMessageW(window_.Handle(), kRunQueued, 0, 0);
}

std::function<void()> MessageDispatcher::TakeNext() {
  std::scoped_lock lock(mutex_);
  // Chosen afresh each time, so a Normal action queued during a Low one runs before the next Low.
  auto& queue = normal_.empty() ? low_ : normal_;
  if (queue.empty()) {
    // Cleared under the lock that found both queues empty, so the next RunAsync posts a new wake
    // and its action is not stranded.
    wakePosted_ = false;
    return nullptr;
  }
  auto action = std::move(queue.front());
  queue.pop_front();
  return action;
}

void MessageDispatcher::RunQueued() {
  while (auto action = TakeNext()) {
    try {
      // Runs without the lock, so an action may itself call RunAsync.
      action();
    } catch (...) {
      if (failed_) failed_(std::current_exception());
    }
  }
}

}  // namespace platform::win32
