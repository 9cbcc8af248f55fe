#pragma once

#include <windows.h>

#include "platform/ui/core_window.h"

namespace platform::win32 {

// The system cursor of a cursor type; Arrow for types the page never uses.
LPCWSTR SystemCursorName(ui::CoreCursorType type);

// Shows the current window's pointer cursor; false when there is none, so
// the caller lets the system choose.
bool ShowCurrentCursor();

}  // namespace platform::win32
