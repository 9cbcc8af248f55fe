#pragma once

#include <functional>

namespace platform {

enum class DispatcherPriority { Low, Normal };

// The user-interface thread's queue. RunAsync may be called from any thread
// and returns at once; the action runs later on the UI thread, Normal before
// Low, and in queue order within one priority.
class Dispatcher {
 public:
  virtual ~Dispatcher() = default;
  virtual void RunAsync(DispatcherPriority priority, std::function<void()> action) = 0;
};

}  // namespace platform
