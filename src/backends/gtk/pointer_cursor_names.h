#pragma once

#include "platform/ui/core_window.h"

namespace platform::gtk {

// The CSS cursor name GTK shows for a cursor type.
const char* CursorName(ui::CoreCursorType type);

}  // namespace platform::gtk
