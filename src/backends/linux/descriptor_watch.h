#pragma once

#include <glibmm/main.h>

#include <functional>

namespace platform::linux_backend {

// Calls back, on a GLib context, whenever a descriptor is ready. Unlike a
// glibmm I/O signal, the descriptor stays in the context's poll set while
// the callback runs: GLib otherwise takes it out and puts it back around
// every call, and each of those wakes the loop once more, a cost every
// request paid. The callback must not run the context itself.
class DescriptorWatch {
 public:
  using Ready = std::function<void(Glib::IOCondition)>;

  DescriptorWatch() = default;
  DescriptorWatch(const Glib::RefPtr<Glib::MainContext>& context, int fd, Glib::IOCondition condition, Ready ready);
  ~DescriptorWatch() { Stop(); }
  DescriptorWatch(DescriptorWatch&& other) noexcept;
  DescriptorWatch& operator=(DescriptorWatch&& other) noexcept;
  DescriptorWatch(const DescriptorWatch&) = delete;
  DescriptorWatch& operator=(const DescriptorWatch&) = delete;

  // Safe from inside the callback: what it holds is let go once it returns.
  void Stop();
  bool Active() const { return source_ != nullptr; }

 private:
  GSource* source_ = nullptr;
};

}  // namespace platform::linux_backend
