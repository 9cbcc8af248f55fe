#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <mutex>

#include "platform/dispatcher.h"
#include "platform/win32/message_window.h"

namespace platform::win32 {

// The UI thread's dispatcher: actions are queued from any thread and a
// message to a message-only window of the UI thread runs them from its
// message loop, Normal before Low, in queue order within a priority. Made and
// destroyed on the UI thread; actions still queued then never run.
class MessageDispatcher : public Dispatcher {
 public:
  // `failed` takes what an action threw; the application backend ends the
  // message loop with it.
  explicit MessageDispatcher(std::function<void(std::exception_ptr)> failed);

  void RunAsync(DispatcherPriority priority, std::function<void()> action) override;

 private:
  void RunQueued();
  std::function<void()> TakeNext();

  std::function<void(std::exception_ptr)> failed_;
  std::mutex mutex_;
  std::deque<std::function<void()>> normal_;
  std::deque<std::function<void()>> low_;
  bool wakePosted_ = false;
  MessageWindow window_;
};

}  // namespace platform::win32
