#include "backends/linux/worker_loop.h"

#include <glibmm/init.h>

#include <memory>
#include <utility>

#include "platform/thread_handoff.h"

namespace platform::linux_backend {
namespace {
// Actions on this loop do not throw; one that did would end the process, as before.
gboolean RunPosted(gpointer data) noexcept {
  auto* action = static_cast<std::function<void()>*>(data);
  TakeOver(action);
  (*action)();
  return G_SOURCE_REMOVE;
}

void DeletePosted(gpointer data) { delete static_cast<std::function<void()>*>(data); }
}  // namespace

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
  owner_ = thread_.get_id();
}

WorkerLoop::WorkerLoop(Shared) : owner_(std::this_thread::get_id()) {
  Glib::init();
  context_ = Glib::wrap(g_main_context_ref_thread_default(), false);
}

std::shared_ptr<WorkerLoop> WorkerLoop::OnThisThread() { return std::shared_ptr<WorkerLoop>(new WorkerLoop(Shared{})); }

WorkerLoop::~WorkerLoop() {
  if (!thread_.joinable()) return;  // the thread that owns the context runs it
  // quit() before run() has started would be lost; an idle on the loop's own
  // context runs only once the loop runs.
  Post([loop = loop_] { loop->quit(); });
  if (OnLoopThread()) {
    thread_.detach();  // the last owner let go from inside the loop
  } else {
    thread_.join();
  }
}

void WorkerLoop::Post(std::function<void()> action) {
  auto posted = std::make_unique<std::function<void()>>(std::move(action));
  HandOff(posted.get());
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, RunPosted, posted.release(), DeletePosted);
  g_source_attach(source, context_->gobj());
  g_source_unref(source);
}

void WorkerLoop::RunOrPost(std::function<void()> action) {
  if (OnLoopThread()) {
    action();
  } else {
    Post(std::move(action));
  }
}

}  // namespace platform::linux_backend
