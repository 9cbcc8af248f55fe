#include "backends/win32/message_dispatcher.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace platform::win32 {
namespace {
constexpr UINT kRunQueued = WM_APP + 1;
constexpr UINT_PTR kDelayTimer = 1;
}  // namespace

MessageDispatcher::MessageDispatcher(std::function<void(std::exception_ptr)> failed)
    : failed_(std::move(failed)), window_([this](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message == kRunQueued) {
          RunQueued();
        } else if (message == WM_TIMER && wParam == kDelayTimer) {
          QueueDue();
        } else {
          return false;
        }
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

void MessageDispatcher::RunAfter(std::chrono::milliseconds delay, std::function<void()> action) {
  // upper_bound keeps equal due times in the order they were asked for.
  const auto due = Clock::now() + std::max(delay, std::chrono::milliseconds(0));
  delayed_.emplace_hint(delayed_.upper_bound(due), due, std::move(action));
  SetTimerForEarliest();
}

void MessageDispatcher::QueueDue() {
  const auto now = Clock::now();
  while (!delayed_.empty() && delayed_.begin()->first <= now) {
    RunAsync(DispatcherPriority::Normal, std::move(delayed_.begin()->second));
    delayed_.erase(delayed_.begin());
  }
  SetTimerForEarliest();
}

void MessageDispatcher::SetTimerForEarliest() {
  if (delayed_.empty()) {
    KillTimer(window_.Handle(), kDelayTimer);
    return;
  }
  // Rounded up: a timer that fires early finds nothing due and waits again.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(delayed_.begin()->first - Clock::now());
  const auto elapse = static_cast<UINT>(std::clamp<int64_t>(wait.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
  // The same id replaces the timer set before.
  SetTimer(window_.Handle(), kDelayTimer, elapse, nullptr);
}

std::function<void()> MessageDispatcher::TakeNext() {
  std::scoped_lock lock(mutex_);
  auto& queue = normal_.empty() ? low_ : normal_;
  if (queue.empty()) {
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
      action();
    } catch (...) {
      if (failed_) failed_(std::current_exception());
    }
  }
}

}  // namespace platform::win32
