#pragma once

#include "platform/ui/elements.h"

namespace platform::headless {

// The user acting on a headless control. Each returns whether the control took
// the input: a disabled or collapsed control ignores it and raises nothing.
bool UserDrag(ui::Slider& slider, double value);
bool UserToggle(ui::ToggleSwitch& toggle);
bool UserClick(ui::Button& button);

// A key pressed on the focused pad's picture; returns whether the page used it.
bool UserKeyPress(ui::Canvas& canvas, ui::KeyRoutedEventArgs key);

}  // namespace platform::headless
