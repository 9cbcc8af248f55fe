/*
 * Drives the emulator process through random faults by signals, restarts and control lines. Three
 * flags mirror the state it was left in: whether it runs, is unplugged or refuses opens. InjectOne
 * picks by them and updates them, and StopInjecting uses them to undo what is still in force.
 * StartFresh has to come first, since until then the emulator counts as down.
 */
#include "emulator_faults.h"

#include <csignal>
#include <cstdio>

namespace soak {

// The fault is counted by kind even when the reply does not begin with "ok"; the refusal is
// reported as a violation besides.
void EmulatorFaults::Control(const std::string& line, const std::string& kind) {
  step_("emulator: " + line);
  const std::string reply = emulator_.Control(line);
  if (reply.rfind("ok", 0) != 0) violation_("control \"" + line + "\" answered \"" + reply + "\"");
  ++byKind_[kind];
}

void EmulatorFaults::Signal(int signal, const std::string& kind) {
  step_("emulator: " + kind);
  emulator_.Kill(signal);
  running_ = false;
  ++byKind_[kind];
}

void EmulatorFaults::Start(const std::string& kind) {
  step_("emulator: " + kind);
  emulator_.Start();
  running_ = true;
  unplugged_ = opensFail_ = false;  // a new process has no faults
}

void EmulatorFaults::StartFresh() {
  // Killed before the file is removed, so the old process cannot write it again.
  if (running_) emulator_.Kill(SIGKILL);
  std::remove(emulator_.StatePath().c_str());
  Start("fresh start");
}

void EmulatorFaults::InjectOne(std::mt19937_64& random) {
  std::uniform_int_distribution<int> percent(0, 99);
  if (!running_) {
    // A stopped emulator takes no control lines, so the only choice is to stay down, 40 in 100, or
    // to start.
    if (percent(random) >= 60) return step_("emulator: stays down");
    Start("start again");
    ++byKind_["restart"];
    return;
  }
  static const char* const kCommands[] = {"set", "get", "device", "defaults", "functions", "any"};
  static const char* const kErrnos[] = {"EIO", "ENODEV", "EBUSY", "EACCES", "ETIMEDOUT", "EINVAL", "5"};
  std::uniform_int_distribution<size_t> command(0, std::size(kCommands) - 1), error(0, std::size(kErrnos) - 1);
  std::uniform_int_distribution<int> delayMs(1, kMaxDelayMs);
  // One draw from 0 to 99 picks the fault. From 14 to 33 it depends on the state: unplugged means
  // replug; otherwise 14 to 25 unplugs and 26 to 33 toggles refused opens.
  const int kind = percent(random);
  if (kind < 10) {
    Signal(SIGKILL, "SIGKILL");
  } else if (kind < 14) {
    Signal(SIGTERM, "SIGTERM");
  } else if (kind < 34 && unplugged_) {
    Control("replug", "replug");
    unplugged_ = false;
  } else if (kind < 26) {
    Control("unplug", "unplug");
    unplugged_ = true;
    opensFail_ = false;  // an unplug ends refusing, too
  } else if (kind < 34) {
    Control(opensFail_ ? "fail-open off" : "fail-open on", "fail-open");
    opensFail_ = !opensFail_;
  } else if (kind < 52) {
    Control(std::string("fail ") + kCommands[command(random)] + " " + kErrnos[error(random)], "error answer");
  } else if (kind < 72) {
    Control(std::string("delay ") + kCommands[command(random)] + " " + std::to_string(delayMs(random)), "slow answer");
  } else if (kind < 86) {
    Control(std::string("hang ") + kCommands[command(random)], "hang");
  } else {
    // Leaves the flags alone, so a later replug is still sent when one is due.
    Control("clear", "clear");
  }
}

void EmulatorFaults::StopInjecting() {
  // A new process starts without faults, so nothing is left to undo.
  if (!running_) return Start("start again, faults stop");
  if (unplugged_) Control("replug", "replug");
  if (opensFail_) Control("fail-open off", "fail-open");
  Control("clear", "clear");
  unplugged_ = opensFail_ = false;
}

void EmulatorFaults::End() {
  if (running_) emulator_.Kill(SIGKILL);
  running_ = false;
}

}  // namespace soak
