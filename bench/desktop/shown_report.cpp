/*
 * Prints the time of the first painted frame on which the caller's condition holds, then
 * disconnects from the window's frame clock. A window that is not realized yet is hooked later,
 * from its realize signal.
 */
#include "shown_report.h"

#include <gtkmm/native.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace desktop_bench {
namespace {
struct Watch {
  std::function<bool()> ready;
  GdkFrameClock* clock = nullptr;
  gulong handler = 0;
};

void AfterPaint(GdkFrameClock*, gpointer data) {
  auto* watch = static_cast<Watch*>(data);
  if (!watch->ready()) return;
  std::printf("shown %lld\n", static_cast<long long>(MonotonicNanoseconds()));
  std::fflush(stdout);
  // Disconnecting also releases the closure, whose destroy notify deletes watch, so this must stay
  // the last use of it.
  g_signal_handler_disconnect(watch->clock, watch->handler);
}

void Watch_(Gtk::Window& window, std::function<bool()> ready) {
  auto* watch = new Watch{std::move(ready)};
  watch->clock = gdk_surface_get_frame_clock(window.get_surface()->gobj());
  watch->handler = g_signal_connect_data(
      watch->clock, "after-paint", G_CALLBACK(AfterPaint), watch,
      [](gpointer data, GClosure*) { delete static_cast<Watch*>(data); }, GConnectFlags{});
}
}  // namespace

void ReportShownFrame(Gtk::Window& window, std::function<bool()> ready) {
  if (window.get_realized()) {
    Watch_(window, std::move(ready));
    return;
  }
  window.signal_realize().connect([&window, ready = std::move(ready)] { Watch_(window, ready); });
}

}  // namespace desktop_bench
