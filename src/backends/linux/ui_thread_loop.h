#pragma once

#include <glibmm/main.h>

#include <functional>
#include <thread>

#include "backends/glib/glib_dispatcher.h"

namespace platform::linux_backend {

// The UI thread's GLib main loop as the device transport uses it: the
// transport's socket and directory watches and its timers are sources on
// the default context, and the work it puts off goes into the UI thread's
// dispatcher queue, in one order with the page's actions. Nothing here
// blocks (every socket is non-blocking), so the UI never waits on a driver,
// and a request's steps never pass between threads.
class UiThreadLoop {
 public:
  // Made on the UI thread, which runs the default context.
  UiThreadLoop();
  UiThreadLoop(const UiThreadLoop&) = delete;
  UiThreadLoop& operator=(const UiThreadLoop&) = delete;

  // Runs `action` later on this loop, at Normal priority in the
  // dispatcher's queue order.
  void Post(std::function<void()> action);
  const Glib::RefPtr<Glib::MainContext>& Context() const { return context_; }
  // Debug builds stop a caller on another thread here.
  void AssertOnLoopThread() const;

 private:
  Glib::RefPtr<Glib::MainContext> context_;
  glib::GLibDispatcher queue_;
  std::thread::id thread_ = std::this_thread::get_id();
};

}  // namespace platform::linux_backend
