#include "ui_loop.h"

#include <glib.h>

#include <utility>

#include "backends/glib/glib_dispatcher.h"
#include "testing/headless/manual_dispatcher.h"

namespace linux_test {
namespace {

using platform::linux_backend::WorkerLoop;

// A UI loop whose queue is the dispatcher `Ui`.
template <class Ui>
class QueueOf : public UiLoop {
 public:
  template <class... Args>
  explicit QueueOf(Args&&... args) : ui_(std::forward<Args>(args)...) {}
  void RunAsync(platform::DispatcherPriority priority, std::function<void()> action) override {
    ui_.RunAsync(priority, std::move(action));
  }
  void RunAfter(std::chrono::milliseconds delay, std::function<void()> action) override {
    ui_.RunAfter(delay, std::move(action));
  }

 protected:
  Ui ui_;
};

class OwnThreadLoop : public QueueOf<platform::headless::ManualDispatcher> {
 public:
  std::shared_ptr<WorkerLoop> IoLoop() const override { return io_; }
  // Looks at `done` at least every 10 ms, also when nothing arrives: it may
  // wait on something outside, such as the driver.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done() && std::chrono::steady_clock::now() < deadline) ui_.RunUntil(done, std::chrono::milliseconds(10));
    return done();
  }

 private:
  std::shared_ptr<WorkerLoop> io_ = std::make_shared<WorkerLoop>();
};

// The default GLib context of the test's thread, turned by the test.
class UiThreadLoop : public QueueOf<platform::glib::GLibDispatcher> {
 public:
  UiThreadLoop() : QueueOf([this](std::exception_ptr error) { uncaught_ = std::move(error); }) {}
  ~UiThreadLoop() override {
    // Let what the test left (closing connections, timers) run now, not in
    // the next test's turns.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  std::shared_ptr<WorkerLoop> IoLoop() const override { return io_; }
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override {
    const gint64 deadline = g_get_monotonic_time() + std::chrono::microseconds(timeout).count();
    while (!done() && g_get_monotonic_time() < deadline) {
      // Woken at least every 10 ms to look at the clock.
      GSource* tick = g_timeout_source_new(10);
      g_source_set_callback(
          tick, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
      g_source_attach(tick, nullptr);
      g_main_context_iteration(nullptr, TRUE);
      g_source_destroy(tick);
      g_source_unref(tick);
      if (uncaught_) std::rethrow_exception(std::exchange(uncaught_, nullptr));
    }
    return done();
  }

 private:
  std::exception_ptr uncaught_;
  std::shared_ptr<WorkerLoop> io_ = WorkerLoop::OnThisThread();
};

}  // namespace

std::string PlaceName(IoPlace place) { return place == IoPlace::UiThread ? "IoOnTheUiThread" : "IoOnItsOwnThread"; }

std::unique_ptr<UiLoop> UiLoop::Create(IoPlace place) {
  if (place == IoPlace::UiThread) return std::make_unique<UiThreadLoop>();
  return std::make_unique<OwnThreadLoop>();
}

}  // namespace linux_test
