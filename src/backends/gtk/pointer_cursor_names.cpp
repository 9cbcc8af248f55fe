/*
 * Maps a cursor type to a CSS cursor name through one switch, with "default" as the shared
 * fallback.
 */
#include "backends/gtk/pointer_cursor_names.h"

namespace platform::gtk {

const char* CursorName(ui::CoreCursorType type) {
  using enum ui::CoreCursorType;
  switch (type) {
    case Cross:
      return "crosshair";
    case Hand:
      return "pointer";
    case Help:
      return "help";
    case IBeam:
      return "text";
    case SizeAll:
      return "move";
    case SizeNortheastSouthwest:
      return "nesw-resize";
    case SizeNorthSouth:
      return "ns-resize";
    case SizeNorthwestSoutheast:
      return "nwse-resize";
    case SizeWestEast:
      return "ew-resize";
    case UniversalNo:
      return "not-allowed";
    case Wait:
      return "wait";
    // These types break out to the return below, as would a value outside the enum, so the result
    // is never null.
    case Arrow:
    case Custom:
    case UpArrow:
      break;
  }
  return "default";
}

}  // namespace platform::gtk
