#pragma once

#include <memory>

#include "platform/ui/markup_loader.h"
#include "protocol/touchpad_values.h"

namespace platform::win32 {

// Loads the page's markup from the dialog template in the executable's
// resources: makes the dialog a child of the current window, gives each
// control its text from the string table of the user's UI language, wraps
// each control in its element and connects it by connection id.
class DialogMarkupLoader : public ui::MarkupLoader {
 public:
  void LoadComponent(const ObjectPtr& component, const ui::Uri& uri) override;
};

// The slider range and marks the markup declares: the slider shows level + 1.
struct SliderRange {
  int minimum, maximum, tickFrequency;
};
inline constexpr SliderRange kLevelSliderRange{touchpad_protocol::kLowestShownLevel,
                                               touchpad_protocol::kHighestShownLevel, 1};

}  // namespace platform::win32
