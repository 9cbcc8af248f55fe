#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

struct EventToken {
  uint64_t value = 0;
};

// A multicast event. Handlers may be added and removed from any thread;
// Raise calls the handlers registered at that moment, in order of
// registration, outside the lock, so a handler may remove itself.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  EventToken Add(Handler handler) {
    std::scoped_lock lock(mutex_);
    EventToken token{next_++};
    handlers_.emplace_back(token.value, std::move(handler));
    return token;
  }

  void Remove(EventToken token) {
    std::scoped_lock lock(mutex_);
    std::erase_if(handlers_, [&](const auto& entry) { return entry.first == token.value; });
  }

  void Raise(Args... args) const {
    std::vector<std::pair<uint64_t, Handler>> snapshot;
    {
      std::scoped_lock lock(mutex_);
      snapshot = handlers_;
    }
    for (auto& entry : snapshot) entry.second(args...);
  }

  bool Empty() const {
    std::scoped_lock lock(mutex_);
    return handlers_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<uint64_t, Handler>> handlers_;
  uint64_t next_ = 1;
};

}  // namespace platform
