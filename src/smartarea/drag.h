#pragma once

#include "platform/ui/elements.h"
#include "smartarea/drag_state.h"

namespace OrvaneTouchpad {

// Moves the rectangle or the dragged edge by the pointer's travel since the
// anchor, kept inside the canvas and at least a tenth of its width and height.
// A step that cannot be kept so is refused and changes nothing, the anchor
// included. Returns whether the step was accepted.
bool ApplyDragStep(SmartAreaDragState& state, platform::ui::UIElement& rect, const platform::ui::UIElement& canvas,
                   float x, float y);

}  // namespace OrvaneTouchpad
