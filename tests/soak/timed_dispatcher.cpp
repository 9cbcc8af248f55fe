/*
 * Measures how long each action waits in the queue and how long it runs, then sums the samples up
 * on request. RunAsync wraps the action in a closure that takes the times and hands them to
 * Record. One mutex guards the samples, so figures can be asked for from another thread while
 * actions run. Both vectors grow together, so one index means the same action in each.
 */
#include "timed_dispatcher.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace soak {
namespace {
using Clock = std::chrono::steady_clock;

float Milliseconds(Clock::duration duration) { return std::chrono::duration<float, std::milli>(duration).count(); }

// The value at or below which 99 % of the samples lie (nearest rank).
double Percentile99(std::vector<float> samples) {
  if (samples.empty()) return 0;
  // The rank counts from zero: 150 samples give ceil(148.5) - 1 = 148, the 149th smallest. With no
  // samples the subtraction would wrap round, hence the early return.
  const auto rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(samples.size()))) - 1;
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(rank), samples.end());
  return samples[rank];
}

double Max(const std::vector<float>& samples) {
  return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
}
}  // namespace

void TimedDispatcher::RunAsync(platform::DispatcherPriority priority, std::function<void()> action) {
  const Clock::time_point posted = Clock::now();
  // The closure holds a bare this, so this object must outlive the actions it has passed on.
  inner_->RunAsync(priority, [this, posted, action = std::move(action)] {
    const Clock::time_point started = Clock::now();
    // Recorded even when the action throws: the dispatcher below reports it.
    struct Timer {
      TimedDispatcher& self;
      Clock::time_point posted, started;
      ~Timer() { self.Record(started - posted, Clock::now() - started); }
    } timer{*this, posted, started};
    action();
  });
}

void TimedDispatcher::Record(Clock::duration wait, Clock::duration run) {
  std::lock_guard lock(mutex_);
  waitsMs_.push_back(Milliseconds(wait));
  runsMs_.push_back(Milliseconds(run));
  longestMs_ = std::max({longestMs_, waitsMs_.back(), runsMs_.back()});
}

double TimedDispatcher::TakeLongestMs() {
  std::lock_guard lock(mutex_);
  // Resets only the running maximum; the samples stay for Figures.
  return std::exchange(longestMs_, 0.0f);
}

StallFigures TimedDispatcher::Figures(double limitMs) const {
  std::lock_guard lock(mutex_);
  size_t overLimit = 0;
  // An action over the limit in both wait and run counts once, and one exactly at the limit does
  // not count.
  for (size_t i = 0; i < runsMs_.size(); ++i) overLimit += waitsMs_[i] > limitMs || runsMs_[i] > limitMs ? 1 : 0;
  return {.actions = runsMs_.size(),
          .overLimit = overLimit,
          .maxWaitMs = Max(waitsMs_),
          .p99WaitMs = Percentile99(waitsMs_),
          .maxRunMs = Max(runsMs_),
          .p99RunMs = Percentile99(runsMs_)};
}

}  // namespace soak
