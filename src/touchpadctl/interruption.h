#pragma once

#include <memory>

namespace touchpadctl {

// While it lives, an interruption (Ctrl+C, SIGTERM; on Windows also a
// console's Ctrl+Break or close) is taken as a request to end, seen on the
// main thread's loop, instead of ending the process where it stands.
class Interruption {
 public:
  Interruption();
  ~Interruption();
  Interruption(const Interruption&) = delete;
  Interruption& operator=(const Interruption&) = delete;

  bool Requested() const;

 private:
  struct Handlers;
  std::unique_ptr<Handlers> handlers_;
};

}  // namespace touchpadctl
