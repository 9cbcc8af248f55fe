#include <windows.h>

#include "touchpadctl/loop_wait.h"

namespace touchpadctl {

// The dispatcher's message-only window and the interruption's wake-up both
// arrive here.
void TurnMainLoop() {
  MSG message;
  if (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace touchpadctl
