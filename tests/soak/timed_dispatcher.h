#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/dispatcher.h"

namespace soak {

// How long the UI thread kept its queue waiting, over every action it ran.
struct StallFigures {
  size_t actions = 0;
  size_t overLimit = 0;                 // actions that waited or ran longer than the limit
  double maxWaitMs = 0, p99WaitMs = 0;  // from posting to running
  double maxRunMs = 0, p99RunMs = 0;    // running one action
};

// Wraps the UI thread's real dispatcher and times each action: a stall shows
// as a long run (the action itself blocks) or a long wait (something before
// it did, or the loop was not turning).
class TimedDispatcher : public platform::Dispatcher {
 public:
  explicit TimedDispatcher(std::shared_ptr<platform::Dispatcher> inner) : inner_(std::move(inner)) {}
  void RunAsync(platform::DispatcherPriority priority, std::function<void()> action) override;
  // Not timed: a delayed action waits on purpose.
  void RunAfter(std::chrono::milliseconds delay, std::function<void()> action) override {
    inner_->RunAfter(delay, std::move(action));
  }
  StallFigures Figures(double limitMs) const;
  // The longest wait or run since the last call, so a stall can be pinned on
  // what was going on at the time.
  double TakeLongestMs();

 private:
  void Record(std::chrono::steady_clock::duration wait, std::chrono::steady_clock::duration run);

  std::shared_ptr<platform::Dispatcher> inner_;
  mutable std::mutex mutex_;
  std::vector<float> waitsMs_;
  std::vector<float> runsMs_;
  float longestMs_ = 0;
};

}  // namespace soak
