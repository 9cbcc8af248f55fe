/*
 * Runs a function at a set time from a single GLib source that stays attached between firings.
 * Arming and stopping only change the source's ready time, and dispatch clears it before the
 * function runs.
 */
#include "backends/linux/loop_timer.h"

#include <utility>

namespace platform::linux_backend {
namespace {
gboolean Dispatch(GSource* source, GSourceFunc callback, gpointer data) {
  g_source_set_ready_time(source, -1);  // once per Arm
  return callback ? callback(data) : G_SOURCE_CONTINUE;
}

GSourceFuncs kTimerFuncs = {nullptr, nullptr, Dispatch, nullptr, nullptr, nullptr};
}  // namespace

LoopTimer::LoopTimer(const Glib::RefPtr<Glib::MainContext>& context, std::function<void()> fire)
    : source_(g_source_new(&kTimerFuncs, sizeof(GSource))), fire_(std::move(fire)) {
  g_source_set_callback(source_, Fire, this, nullptr);
  g_source_attach(source_, context->gobj());
}

LoopTimer::~LoopTimer() {
  g_source_destroy(source_);
  g_source_unref(source_);
}

gboolean LoopTimer::Fire(gpointer data) {
  auto* self = static_cast<LoopTimer*>(data);
  // Cleared before the call, so that the function can arm the timer again. Nothing of the timer is
  // touched after the call.
  self->armed_ = false;
  // A copy: the call may destroy this timer, and its function with it.
  const auto fire = self->fire_;
  fire();
  return G_SOURCE_CONTINUE;
}

void LoopTimer::Arm(std::chrono::milliseconds delay) {
  const gint64 at = g_get_monotonic_time() + std::chrono::microseconds(delay).count();
  // Armed for 100 ms, a call for 150 ms changes nothing, while one for 60 ms moves the firing
  // forward.
  if (armed_ && readyAt_ <= at) return;
  armed_ = true;
  readyAt_ = at;
  g_source_set_ready_time(source_, at);
}

void LoopTimer::Stop() {
  if (!armed_) return;
  armed_ = false;
  g_source_set_ready_time(source_, -1);
}

}  // namespace platform::linux_backend
