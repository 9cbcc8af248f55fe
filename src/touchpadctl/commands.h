#pragma once

#include "touchpadctl/command_line.h"
#include "touchpadctl/exit_status.h"
#include "touchpadctl/loop_wait.h"

namespace touchpadctl {

// Each command prints its data to stdout and returns the exit status; a
// failure ends it with a CommandFailure, whose message the caller prints.
ExitStatus RunList(const Invocation& invocation, const LoopWait& wait);
ExitStatus RunShow(const Invocation& invocation, const LoopWait& wait);
ExitStatus RunSet(const Invocation& invocation, const LoopWait& wait);
// The settings of the file named, or of standard input for "-".
ExitStatus RunApply(const Invocation& invocation, const LoopWait& wait);
ExitStatus RunReset(const Invocation& invocation, const LoopWait& wait);
ExitStatus RunDeviceCommand(const Invocation& invocation, const LoopWait& wait);
// `wait` bounds the whole watch, when it has a bound.
ExitStatus RunWatch(const Invocation& invocation, const LoopWait& wait);

}  // namespace touchpadctl
