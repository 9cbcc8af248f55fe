#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "emulator_process.h"

namespace soak {

// The emulator under a scenario's faults: kills, stops and restarts, unplugs,
// refused opens, and error, slow and hanging answers. It keeps track of what
// it left the emulator in, so every fault it picks is one that applies.
class EmulatorFaults {
 public:
  // Longest answer delay it asks for.
  static constexpr int kMaxDelayMs = 100;

  // `step` hears each fault as it happens; `violation` a control line the
  // emulator did not accept.
  EmulatorFaults(linux_test::EmulatorProcess& emulator, std::function<void(const std::string&)> step,
                 std::function<void(const std::string&)> violation)
      : emulator_(emulator), step_(std::move(step)), violation_(std::move(violation)) {}

  // A running emulator with factory settings and no rules.
  void StartFresh();
  void InjectOne(std::mt19937_64& random);
  // Back to a running, plugged emulator without rules.
  void StopInjecting();
  // Kills it for good, which fails every request still hanging.
  void End();

  const std::map<std::string, uint64_t>& ByKind() const { return byKind_; }

 private:
  void Control(const std::string& line, const std::string& kind);
  void Signal(int signal, const std::string& kind);
  void Start(const std::string& kind);

  linux_test::EmulatorProcess& emulator_;
  std::function<void(const std::string&)> step_;
  std::function<void(const std::string&)> violation_;
  bool running_ = false, unplugged_ = false, opensFail_ = false;
  std::map<std::string, uint64_t> byKind_;
};

}  // namespace soak
