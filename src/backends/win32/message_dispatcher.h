#pragma once

#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>

#include "backends/win32/message_window.h"
#include "platform/dispatcher.h"

namespace platform::win32 {

// The UI thread's dispatcher: actions are queued from any thread and a
// message to a message-only window of the UI thread runs them from its
// message loop, Normal before Low, in queue order within a priority. Made and
// destroyed on the UI thread; actions still queued then never run. Delayed
// actions wait in a list by due time under one timer of that window, set for
// the earliest; when due they join the Normal queue in the order they fall
// due, and in the order asked for at equal times.
class MessageDispatcher : public Dispatcher {
 public:
  // `failed` takes what an action threw; the application backend ends the
  // message loop with it.
  explicit MessageDispatcher(std::function<void(std::exception_ptr)> failed);

  void RunAsync(DispatcherPriority priority, std::function<void()> action) override;
  void RunAfter(std::chrono::milliseconds delay, std::function<void()> action) override;

 private:
  using Clock = std::chrono::steady_clock;
  void RunQueued();
  void QueueDue();
  void SetTimerForEarliest();
  std::function<void()> TakeNext();

  std::function<void(std::exception_ptr)> failed_;
  std::mutex mutex_;
  std::deque<std::function<void()>> normal_;
  std::deque<std::function<void()>> low_;
  bool wakePosted_ = false;
  // Touched on the UI thread only.
  std::multimap<Clock::time_point, std::function<void()>> delayed_;
  MessageWindow window_;
};

}  // namespace platform::win32
