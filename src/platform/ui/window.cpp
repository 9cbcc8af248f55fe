/*
 * Holds the current window in one shared slot: SetCurrentWindow fills it, Window::Current reads
 * it, and the slot's reference keeps the window alive until replaced.
 */
#include "platform/ui/window.h"

#include <utility>

#include "platform/failure.h"

namespace platform::ui {
namespace {
std::shared_ptr<Window>& Slot() {
  static std::shared_ptr<Window> window;
  return window;
}
}  // namespace

void SetCurrentWindow(std::shared_ptr<Window> window) { Slot() = std::move(window); }

std::shared_ptr<Window> Window::Current() {
  auto window = Slot();
  if (!window) ThrowFailure(failure::kNullReference, "no current window");
  return window;
}

}  // namespace platform::ui
