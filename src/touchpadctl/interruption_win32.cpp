#include <windows.h>

#include <atomic>

#include "touchpadctl/interruption.h"

namespace touchpadctl {
namespace {

// The console runs the handler on a thread of its own: it marks the request
// and wakes the main thread's loop, which then sees it.
std::atomic<bool> requested{false};
std::atomic<DWORD> mainThread{0};
// Set when the watch that asked for interruptions has ended; never closed, as a handler
// may still wait on it at exit.
HANDLE seen = CreateEventW(nullptr, TRUE, FALSE, nullptr);

BOOL WINAPI OnControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      requested = true;
      PostThreadMessageW(mainThread, WM_NULL, 0, 0);
      return TRUE;
    case CTRL_CLOSE_EVENT:
      requested = true;
      PostThreadMessageW(mainThread, WM_NULL, 0, 0);
      // The system ends the process when this returns: the main thread
      // first gets its moment to finish.
      WaitForSingleObject(seen, 2000);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

struct Interruption::Handlers {};

Interruption::Interruption() : handlers_(std::make_unique<Handlers>()) {
  requested = false;
  ResetEvent(seen);
  mainThread = GetCurrentThreadId();
  // Ctrl+C counts also when the starter made a new process group, which
  // turns it off.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

Interruption::~Interruption() {
  SetConsoleCtrlHandler(OnControlEvent, FALSE);
  SetEvent(seen);
}

bool Interruption::Requested() const { return requested; }

}  // namespace touchpadctl
