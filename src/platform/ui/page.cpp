/*
 * Takes the current window's dispatcher at construction and refuses a null one, so GetDispatcher
 * can dereference it unchecked.
 */
#include "platform/ui/page.h"

#include "platform/failure.h"
#include "platform/ui/window.h"

namespace platform::ui {

Page::Page() : dispatcher_(Window::Current()->GetDispatcher()) {
  if (!dispatcher_) ThrowFailure(failure::kNullReference, "the window has no dispatcher");
}

}  // namespace platform::ui
