#include "smartarea/keyboard.h"

#include <algorithm>

#include "protocol/touchpad_values.h"

namespace OrvaneTouchpad {
namespace {
using platform::ui::VirtualKey;

constexpr int32_t kStep = 100;                                  // 1 % of the pad
constexpr int32_t kFineStep = 10;                               // 0.1 %
constexpr int32_t kPageStep = 1000;                             // 10 %, as a range widget's page
constexpr int32_t kWholePad = touchpad_protocol::kMarginScale;  // enough to reach any side
constexpr int64_t kLargestPair = touchpad_protocol::kMostMarginsPerAxis;

// Two opposite margins, widened so that no margin the touchpad sends can
// overflow on the way.
struct Pair {
  int64_t nearMargin, farMargin;
};

Pair Stepped(Pair p, SmartAreaPart part, int64_t delta) {
  switch (part) {
    case SmartAreaPart::Whole: {
      int64_t nearMargin = p.nearMargin + delta, farMargin = p.farMargin - delta;
      // Pushed against a side, the rectangle stops there whole.
      if (nearMargin < 0) farMargin += nearMargin, nearMargin = 0;
      if (farMargin < 0) nearMargin += farMargin, farMargin = 0;
      return {nearMargin, farMargin};
    }
    case SmartAreaPart::NearEdge:
      return {std::max<int64_t>(0, p.nearMargin + delta), p.farMargin};
    case SmartAreaPart::FarEdge:
      return {p.nearMargin, std::max<int64_t>(0, p.farMargin - delta)};
  }
  return p;
}

bool Acceptable(Pair p) { return p.nearMargin >= 0 && p.farMargin >= 0 && p.nearMargin + p.farMargin <= kLargestPair; }
}  // namespace

std::optional<SmartAreaKeyStep> SmartAreaKeyStepFor(const platform::ui::KeyRoutedEventArgs& key) {
  SmartAreaPart part = SmartAreaPart::Whole;
  // Alt+Shift+arrows, the first chord for the left and top edges, belong to
  // the window manager on some desktops (openbox moves the window to another
  // desktop with them): Alt alone, taken by none of the common ones, does
  // the same.
  if (key.alt) {
    part = SmartAreaPart::NearEdge;
  } else if (key.shift) {
    part = SmartAreaPart::FarEdge;
  }
  const int32_t step = key.control ? kFineStep : kStep;
  switch (key.key) {
    case VirtualKey::Left:
      return SmartAreaKeyStep{part, -step, 0};
    case VirtualKey::Right:
      return SmartAreaKeyStep{part, step, 0};
    case VirtualKey::Up:
      return SmartAreaKeyStep{part, 0, -step};
    case VirtualKey::Down:
      return SmartAreaKeyStep{part, 0, step};
    default:
      break;
  }
  // Ctrl with these belongs to the window (tabs, scrolling).
  if (key.control) return std::nullopt;
  switch (key.key) {
    case VirtualKey::Home:
      return SmartAreaKeyStep{part, -kWholePad, 0};
    case VirtualKey::End:
      return SmartAreaKeyStep{part, kWholePad, 0};
    case VirtualKey::PageUp:
      return SmartAreaKeyStep{part, 0, -kPageStep};
    case VirtualKey::PageDown:
      return SmartAreaKeyStep{part, 0, kPageStep};
    default:
      return std::nullopt;
  }
}

SmartAreaMargins ApplyKeyStep(SmartAreaMargins margins, SmartAreaKeyStep step) {
  const Pair across = Stepped({margins.left, margins.right}, step.part, step.across);
  const Pair down = Stepped({margins.up, margins.down}, step.part, step.down);
  if (!Acceptable(across) || !Acceptable(down)) return margins;
  // Acceptable pairs lie within 0 to kLargestPair, so they fit back.
  return {.up = static_cast<int32_t>(down.nearMargin),
          .down = static_cast<int32_t>(down.farMargin),
          .left = static_cast<int32_t>(across.nearMargin),
          .right = static_cast<int32_t>(across.farMargin)};
}

}  // namespace OrvaneTouchpad
