#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "backends/linux/worker_loop.h"
#include "platform/dispatcher.h"

namespace linux_test {

// Where a test's device I/O runs, beside the test's own UI queue.
enum class IoPlace {
  // On the UI thread's GLib loop, as in the application.
  UiThread,
  // On a thread of its own, the UI queue pumped by hand.
  OwnThread,
};

std::string PlaceName(IoPlace place);

// A test's UI thread: the dispatcher continuations run on, the loop device
// I/O runs on, and a way to turn both until a condition holds.
class UiLoop : public platform::Dispatcher {
 public:
  static std::unique_ptr<UiLoop> Create(IoPlace place);

  virtual std::shared_ptr<platform::linux_backend::WorkerLoop> IoLoop() const = 0;
  // Runs what arrives until `done` holds or `timeout` passes.
  virtual bool RunUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10)) = 0;
};

}  // namespace linux_test
