#pragma once

#include <glibmm/main.h>

#include <functional>
#include <thread>

namespace platform::linux_backend {

// A thread that runs its own GLib main context, so device I/O and directory
// watches never touch the UI thread. Everything that owns a descriptor or a
// source of this loop does so on the loop's thread; other threads only Post.
class WorkerLoop {
 public:
  WorkerLoop();
  ~WorkerLoop();
  WorkerLoop(const WorkerLoop&) = delete;
  WorkerLoop& operator=(const WorkerLoop&) = delete;

  // Runs `action` on the loop's thread, later, in order of posting.
  void Post(std::function<void()> action);
  const Glib::RefPtr<Glib::MainContext>& Context() const { return context_; }
  bool OnLoopThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  Glib::RefPtr<Glib::MainContext> context_;
  Glib::RefPtr<Glib::MainLoop> loop_;
  std::thread thread_;
};

}  // namespace platform::linux_backend
