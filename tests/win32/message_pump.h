#pragma once

#include <windows.h>

namespace platform::win32 {

// Delivers every message waiting for this thread, as its message loop would.
inline void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace platform::win32
