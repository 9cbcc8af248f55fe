#include "backends/linux/ui_thread_loop.h"

#include <glibmm/init.h>

#include <cassert>
#include <exception>
#include <utility>

namespace platform::linux_backend {
namespace {
// The transport's own actions do not throw; one that did ends the process,
// as it would leaving any other GLib callback.
[[noreturn]] void Unexpected(const std::exception_ptr&) { std::terminate(); }

Glib::RefPtr<Glib::MainContext> DefaultContext() {
  Glib::init();
  return Glib::MainContext::get_default();
}
}  // namespace

UiThreadLoop::UiThreadLoop() : context_(DefaultContext()), queue_(Unexpected) {}

void UiThreadLoop::Post(std::function<void()> action) {
  queue_.RunAsync(DispatcherPriority::Normal, std::move(action));
}

void UiThreadLoop::AssertOnLoopThread() const { assert(std::this_thread::get_id() == thread_); }

}  // namespace platform::linux_backend
