/*
 * Lets tests act as the user through the platform's element types: each function casts its
 * argument to the headless class behind it and forwards to the User method there.
 */
#include "testing/headless/ui/user_input.h"

#include "platform/failure.h"
#include "testing/headless/ui/elements.h"

namespace platform::headless {
namespace {
template <class Headless, class Element>
Headless& AsHeadless(Element& element) {
  // The pointer form of the cast yields null on a mismatch, so a foreign control fails with
  // kInvalidArgument instead of std::bad_cast.
  auto* headless = dynamic_cast<Headless*>(&element);
  if (!headless) ThrowFailure(failure::kInvalidArgument, "not a headless control");
  return *headless;
}
}  // namespace

bool UserDrag(ui::Slider& slider, double value) { return AsHeadless<HeadlessSlider>(slider).UserDrag(value); }
bool UserToggle(ui::ToggleSwitch& toggle) { return AsHeadless<HeadlessToggleSwitch>(toggle).UserToggle(); }
bool UserClick(ui::Button& button) { return AsHeadless<HeadlessButton>(button).UserClick(); }
bool UserKeyPress(ui::Canvas& canvas, ui::KeyRoutedEventArgs key) {
  return AsHeadless<HeadlessCanvas>(canvas).UserKeyPress(key);
}

}  // namespace platform::headless
