// The tool's interruption under Wine, where a process ended by Ctrl+C
// without a handler also exits with 0: says "ready" once its handler is in
// place and "interrupted" only when the handler woke the main loop.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "backends/win32/message_dispatcher.h"
#include "touchpadctl/interruption.h"
#include "touchpadctl/loop_wait.h"

int main() {
  auto uncaught = std::make_shared<std::exception_ptr>();
  platform::win32::MessageDispatcher dispatcher([uncaught](std::exception_ptr error) { *uncaught = error; });
  const touchpadctl::LoopWait wait(dispatcher, std::chrono::seconds(30), uncaught);
  const touchpadctl::Interruption interruption;
  std::puts("ready");
  std::fflush(stdout);
  if (!wait.Until([&] { return interruption.Requested(); })) return 1;
  std::puts("interrupted");
  return 0;
}
