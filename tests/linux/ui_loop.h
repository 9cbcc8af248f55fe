#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

#include "backends/glib/glib_dispatcher.h"
#include "backends/linux/ui_thread_loop.h"
#include "platform/dispatcher.h"

namespace linux_test {

// A test's UI thread, as in the application: the default GLib context of
// the test's thread, which the test turns; the dispatcher continuations run
// on and the loop device I/O runs on share its one queue.
class UiLoop : public platform::Dispatcher {
 public:
  UiLoop();
  // Runs what the test left (closing connections, timers) now, not in the
  // next test's turns.
  ~UiLoop() override;

  void RunAsync(platform::DispatcherPriority priority, std::function<void()> action) override;
  void RunAfter(std::chrono::milliseconds delay, std::function<void()> action) override;

  const std::shared_ptr<platform::linux_backend::UiThreadLoop>& IoLoop() const { return io_; }
  // Runs what arrives until `done` holds or `timeout` passes; an action's
  // exception comes out here.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Runs what is ready now, without waiting.
  void RunPending();

 private:
  void Rethrow();

  std::exception_ptr uncaught_;
  platform::glib::GLibDispatcher ui_;
  std::shared_ptr<platform::linux_backend::UiThreadLoop> io_ =
      std::make_shared<platform::linux_backend::UiThreadLoop>();
};

}  // namespace linux_test
