#pragma once

#include <glibmm/main.h>

#include <functional>
#include <memory>
#include <thread>

namespace platform::linux_backend {

// The GLib main context that device I/O and directory watches run on.
// Everything that owns a descriptor or a source of this loop does so on the
// loop's thread; other threads only Post. Either a thread of its own, or the
// calling thread's default context: the application's UI thread, where no
// request pays for passing between threads. Nothing here blocks (every
// socket is non-blocking), so the UI never waits on a driver.
class WorkerLoop {
 public:
  // A thread of its own.
  WorkerLoop();
  // The calling thread's default context, which that thread runs.
  static std::shared_ptr<WorkerLoop> OnThisThread();
  ~WorkerLoop();
  WorkerLoop(const WorkerLoop&) = delete;
  WorkerLoop& operator=(const WorkerLoop&) = delete;

  // Runs `action` on the loop's thread, later, in order of posting.
  void Post(std::function<void()> action);
  // Runs `action` now when called on the loop's thread, else posts it. Only
  // for actions whose outcome reaches the caller through a completer, which
  // never runs a continuation inside Complete.
  void RunOrPost(std::function<void()> action);
  const Glib::RefPtr<Glib::MainContext>& Context() const { return context_; }
  bool OnLoopThread() const { return std::this_thread::get_id() == owner_; }

 private:
  struct Shared {};
  explicit WorkerLoop(Shared);

  Glib::RefPtr<Glib::MainContext> context_;
  std::thread::id owner_;
  Glib::RefPtr<Glib::MainLoop> loop_;
  std::thread thread_;
};

}  // namespace platform::linux_backend
