#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/elements.h"
#include "smartarea/geometry.h"

namespace OrvaneTouchpad {

// Which part of the SmartArea a key press moves.
enum class SmartAreaPart {
  Whole,     // the rectangle, its size kept
  NearEdge,  // the left or top edge
  FarEdge,   // the right or bottom edge
};

// One key press: a part and its travel in margin units, positive to the
// right and down.
struct SmartAreaKeyStep {
  SmartAreaPart part = SmartAreaPart::Whole;
  int32_t across = 0, down = 0;
  bool operator==(const SmartAreaKeyStep&) const = default;
};

// The key chords of the pad's picture: arrows move the rectangle by 1 % of
// the pad, Shift+arrows its right or bottom edge, Alt+arrows (or
// Alt+Shift+arrows) its left or top edge, with Ctrl by 0.1 %; Home and End take the part to the pad's
// left or right side, Page Up and Page Down move it by 10 % up or down.
// Nothing for any other chord, which is left to the rest of the window.
std::optional<SmartAreaKeyStep> SmartAreaKeyStepFor(const platform::ui::KeyRoutedEventArgs& key);

// The margins after one key step, under the pointer's rules: the part stops
// at the pad's sides, and a step that would leave the area narrower or lower
// than a tenth of the pad, or outside it, is refused and gives the margins
// unchanged.
SmartAreaMargins ApplyKeyStep(SmartAreaMargins margins, SmartAreaKeyStep step);

}  // namespace OrvaneTouchpad
