#include "platform/linux/worker_loop.h"

#include <glibmm/init.h>

#include <utility>

namespace platform::linux_backend {

WorkerLoop::WorkerLoop() {
  Glib::init();
  context_ = Glib::MainContext::create();
  loop_ = Glib::MainLoop::create(context_);
  // The thread holds its own references: it may outlive this object when
  // the last owner lets go from inside the loop.
  thread_ = std::thread([context = context_, loop = loop_] {
    context->push_thread_default();
    loop->run();
    context->pop_thread_default();
  });
}

WorkerLoop::~WorkerLoop() {
  // quit() before run() has started would be lost; an idle on the loop's own
  // context runs only once the loop runs.
  context_->signal_idle().connect_once([loop = loop_] { loop->quit(); });
  if (OnLoopThread()) {
    thread_.detach();  // the last owner let go from inside the loop
  } else {
    thread_.join();
  }
}

void WorkerLoop::Post(std::function<void()> action) {
  context_->signal_idle().connect_once([action = std::move(action)] { action(); }, Glib::PRIORITY_DEFAULT);
}

}  // namespace platform::linux_backend
