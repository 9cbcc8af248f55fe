#pragma once

#include <chrono>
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
  // Runs `action` on the UI thread, at Normal priority, once `delay` has
  // passed. Nothing cancels it: an action checks whether it is still wanted.
  // Called on the UI thread.
  virtual void RunAfter(std::chrono::milliseconds delay, std::function<void()> action) = 0;
};

}  // namespace platform
