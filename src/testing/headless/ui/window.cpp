/*
 * Counts every cursor assignment, including a null one or the cursor already held.
 */
#include "testing/headless/ui/window.h"

#include <utility>

namespace platform::headless {

void HeadlessCoreWindow::SetPointerCursor(std::shared_ptr<ui::CoreCursor> cursor) {
  cursor_ = std::move(cursor);
  ++cursorSets_;
}

}  // namespace platform::headless
