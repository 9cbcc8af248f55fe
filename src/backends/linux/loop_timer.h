#pragma once

#include <glibmm/main.h>

#include <chrono>
#include <functional>

namespace platform::linux_backend {

// A one-shot timer on a GLib context, on one source for its whole life, for
// time-outs that move with every request (a request's answer, a
// connection's idle time). Arming a GLib source wakes its loop once more,
// a cost each request paid twice, so the owner does not move the timer:
// it arms it only when it is not armed, and when it fires checks the time
// that really passed and arms it again for the rest.
class LoopTimer {
 public:
  LoopTimer(const Glib::RefPtr<Glib::MainContext>& context, std::function<void()> fire);
  ~LoopTimer();
  LoopTimer(const LoopTimer&) = delete;
  LoopTimer& operator=(const LoopTimer&) = delete;

  // Fires once, `delay` from now, or earlier when armed already for an
  // earlier time; unless stopped first.
  void Arm(std::chrono::milliseconds delay);
  void Stop();

 private:
  static gboolean Fire(gpointer data);

  GSource* source_;
  std::function<void()> fire_;
  bool armed_ = false;
  gint64 readyAt_ = 0;  // monotonic µs, while armed
};

}  // namespace platform::linux_backend
