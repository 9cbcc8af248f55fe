#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/async_operation.h"
#include "platform/dispatcher.h"
#include "touchpadctl/exit_status.h"

namespace touchpadctl {

// One blocking turn of the main thread's loop, where the dispatcher's actions
// run: GLib's on Linux, the message queue on Windows.
void TurnMainLoop();

// Turns the main thread's loop until a condition holds, for at most the
// time --timeout gives each wait (no bound when it is not given).
class LoopWait {
 public:
  // `uncaught` is where the dispatcher puts what an action threw, which
  // cannot travel through the system's loop; a wait throws it on.
  LoopWait(platform::Dispatcher& dispatcher, std::optional<std::chrono::milliseconds> bound,
           std::shared_ptr<std::exception_ptr> uncaught)
      : dispatcher_(dispatcher), bound_(bound), uncaught_(std::move(uncaught)) {}

  platform::Dispatcher& Dispatcher() const { return dispatcher_; }
  std::optional<std::chrono::milliseconds> Bound() const { return bound_; }

  // Whether `done` came to hold before the bound ran out.
  bool Until(const std::function<bool()>& done) const;

  // The operation's outcome; fails with TimedOut, naming `what`, when the
  // bound runs out first. A failed operation throws its FailureException.
  template <class T>
  typename platform::AsyncResult<T>::Value Await(const platform::AsyncOperation<T>& operation,
                                                 const std::string& what) const {
    // Shared with the continuation, which may still run after a time-out.
    auto outcome = std::make_shared<std::optional<platform::AsyncResult<T>>>();
    operation.Then(dispatcher_, [outcome](platform::AsyncResult<T> result) { outcome->emplace(std::move(result)); });
    if (!Until([&] { return outcome->has_value(); })) throw CommandFailure(ExitStatus::TimedOut, TimedOutText(what));
    return (*outcome)->Get();
  }

  // "timed out after S s waiting for <what>".
  std::string TimedOutText(const std::string& what) const;

 private:
  platform::Dispatcher& dispatcher_;
  std::optional<std::chrono::milliseconds> bound_;
  std::shared_ptr<std::exception_ptr> uncaught_;
};

}  // namespace touchpadctl
