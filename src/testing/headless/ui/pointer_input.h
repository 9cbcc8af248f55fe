#pragma once

#include <memory>

#include "platform/ui/elements.h"

namespace platform::headless {

// Arguments of a simulated pointer event at a point of the window.
class HeadlessPointerArgs : public ui::PointerRoutedEventArgs {
 public:
  explicit HeadlessPointerArgs(ui::Point windowPoint) : windowPoint_(windowPoint) {}
  // Fails with kInvalidArgument for an element that is not a headless one.
  ui::Point GetCurrentPoint(const ui::UIElement& relativeTo) const override;

 private:
  ui::Point windowPoint_;
};

// A pointer over an editing surface and the canvas inside it, driven by a
// test in canvas coordinates. As on screen, the surface sees presses and
// releases within its bounds and the canvas sees moves within its bounds;
// each call returns whether the event reached its element.
class PointerInput {
 public:
  PointerInput(std::shared_ptr<ui::UIElement> surface, std::shared_ptr<ui::UIElement> canvas);
  bool Press(float x, float y);
  bool Move(float x, float y);
  bool Release(float x, float y);

 private:
  ui::Point ToWindow(float x, float y) const;

  std::shared_ptr<ui::UIElement> surface_;
  std::shared_ptr<ui::UIElement> canvas_;
};

}  // namespace platform::headless
