/*
 * Turns the thread's default GLib context until a condition holds or time runs out, and brings an
 * exception from a dispatched action out to the test. The dispatcher's error handler only stores
 * the exception; RunUntil and RunPending rethrow it after a turn of the loop.
 */
#include "ui_loop.h"

#include <glib.h>

#include <utility>

namespace linux_test {

UiLoop::UiLoop() : ui_([this](std::exception_ptr error) { uncaught_ = std::move(error); }) {}

UiLoop::~UiLoop() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

void UiLoop::RunAsync(platform::DispatcherPriority priority, std::function<void()> action) {
  ui_.RunAsync(priority, std::move(action));
}

void UiLoop::RunAfter(std::chrono::milliseconds delay, std::function<void()> action) {
  ui_.RunAfter(delay, std::move(action));
}

bool UiLoop::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const gint64 deadline = g_get_monotonic_time() + std::chrono::microseconds(timeout).count();
  while (!done() && g_get_monotonic_time() < deadline) {
    // Woken at least every 10 ms to look at the clock and at what `done`
    // may wait on outside, such as the driver.
    GSource* tick = g_timeout_source_new(10);
    g_source_set_callback(
        tick, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(tick, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    // Another source may have ended the wait, leaving the tick attached; destroying it here keeps
    // unfired ticks from piling up in the context.
    g_source_destroy(tick);
    g_source_unref(tick);
    Rethrow();
  }
  return done();
}

void UiLoop::RunPending() {
  while (g_main_context_iteration(nullptr, FALSE)) Rethrow();
}

void UiLoop::Rethrow() {
  // The exchange empties the slot before the throw, so one failure is not thrown again on a later
  // turn.
  if (uncaught_) std::rethrow_exception(std::exchange(uncaught_, nullptr));
}

}  // namespace linux_test
