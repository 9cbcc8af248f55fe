/*
 * Tests how keys change the smart area, in two stages. SmartAreaKeyStepFor turns a key with its
 * modifiers into a part and a signed step, or into nothing; ApplyKeyStep adds such a step to the
 * four margins and returns the result. Both are checked from tables, without a page or canvas, and
 * the second stage gets steps written by hand rather than the first one's output.
 */
#include "smartarea/keyboard.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace OrvaneTouchpad {

// Lets gtest print margins by side when a comparison fails. It stands outside the unnamed
// namespace, next to the type's own name, where argument-dependent lookup finds it from inside
// gtest.
std::ostream& operator<<(std::ostream& out, const SmartAreaMargins& m) {
  return out << "{up " << m.up << ", down " << m.down << ", left " << m.left << ", right " << m.right << "}";
}

namespace {
using platform::ui::KeyRoutedEventArgs;
using platform::ui::VirtualKey;

// The flags are positional: Key(VirtualKey::Left, true, false, true) is Shift+Alt+Left.
KeyRoutedEventArgs Key(VirtualKey key, bool shift = false, bool control = false, bool alt = false) {
  return {.key = key, .shift = shift, .control = control, .alt = alt};
}

TEST(SmartAreaKeys, ChordsChooseThePartAndTheStep) {
  using enum SmartAreaPart;
  struct Case {
    KeyRoutedEventArgs key;
    std::optional<SmartAreaKeyStep> step;
  };
  // A step holds the part, then the horizontal and the vertical distance in ten-thousandths of the
  // pad. An arrow gives 100, or 10 with Ctrl, a page key 1000, and Home or End 10000, enough to
  // reach a side from anywhere inside. Shift picks the far edge, right or bottom; Alt, with or
  // without Shift, picks the near one.
  const Case cases[] = {
      {Key(VirtualKey::Left), SmartAreaKeyStep{Whole, -100, 0}},
      {Key(VirtualKey::Down), SmartAreaKeyStep{Whole, 0, 100}},
      {Key(VirtualKey::Right, true), SmartAreaKeyStep{FarEdge, 100, 0}},
      {Key(VirtualKey::Up, true), SmartAreaKeyStep{FarEdge, 0, -100}},
      {Key(VirtualKey::Left, true, false, true), SmartAreaKeyStep{NearEdge, -100, 0}},
      {Key(VirtualKey::Right, false, true), SmartAreaKeyStep{Whole, 10, 0}},
      {Key(VirtualKey::Down, true, true, true), SmartAreaKeyStep{NearEdge, 0, 10}},
      {Key(VirtualKey::Home), SmartAreaKeyStep{Whole, -10000, 0}},
      {Key(VirtualKey::End, true), SmartAreaKeyStep{FarEdge, 10000, 0}},
      {Key(VirtualKey::PageUp), SmartAreaKeyStep{Whole, 0, -1000}},
      {Key(VirtualKey::PageDown, true, false, true), SmartAreaKeyStep{NearEdge, 0, 1000}},
      // Alt alone does the same: window managers take Alt+Shift+arrows.
      {Key(VirtualKey::Left, false, false, true), SmartAreaKeyStep{NearEdge, -100, 0}},
      {Key(VirtualKey::Down, false, false, true), SmartAreaKeyStep{NearEdge, 0, 100}},
      {Key(VirtualKey::Home, false, false, true), SmartAreaKeyStep{NearEdge, -10000, 0}},
      // Left to the window: Ctrl with the page and side keys.
      {Key(VirtualKey::PageDown, false, true), std::nullopt},
      {Key(VirtualKey::Home, false, true), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SmartAreaKeyStepFor(c.key), c.step)
        << static_cast<int>(c.key.key) << " shift " << c.key.shift << " ctrl " << c.key.control << " alt " << c.key.alt;
  }
}

TEST(SmartAreaKeys, StepsFollowThePointersRules) {
  using enum SmartAreaPart;
  constexpr SmartAreaMargins kFactory{1500, 1500, 1500, 1500};
  struct Case {
    const char* what;
    SmartAreaMargins before;
    SmartAreaKeyStep step;
    SmartAreaMargins after;
  };
  // Margins run up, down, left, right. A move adds to one margin and takes the same from its
  // opposite, so the size stays: with left at 50, a step of -100 is cut to -50 and right goes from
  // 2950 to 3000. An edge step changes one margin only. The smallest size accepted is 1000: 4500 +
  // 4500 passes, while 4500 + 4450 with 100 more would leave 950, and the margins come back
  // untouched rather than cut to fit.
  const Case cases[] = {
      {"moves right by 1 %", kFactory, {Whole, 100, 0}, {1500, 1500, 1600, 1400}},
      {"moves up by 0.1 %", kFactory, {Whole, 0, -10}, {1490, 1510, 1500, 1500}},
      {"a move stops whole at the side", {1500, 1500, 50, 2950}, {Whole, -100, 0}, {1500, 1500, 0, 3000}},
      {"a move against the side changes nothing", {0, 3000, 1500, 1500}, {Whole, 0, -100}, {0, 3000, 1500, 1500}},
      {"Home takes it to the left side", kFactory, {Whole, -10000, 0}, {1500, 1500, 0, 3000}},
      {"End takes it to the right side", kFactory, {Whole, 10000, 0}, {1500, 1500, 3000, 0}},
      {"the right edge grows", kFactory, {FarEdge, 100, 0}, {1500, 1500, 1500, 1400}},
      {"the bottom edge shrinks", kFactory, {FarEdge, 0, -100}, {1500, 1600, 1500, 1500}},
      {"the left edge grows", kFactory, {NearEdge, -100, 0}, {1500, 1500, 1400, 1500}},
      {"the top edge shrinks", kFactory, {NearEdge, 0, 100}, {1600, 1500, 1500, 1500}},
      {"an edge stops at the side", {1500, 1500, 1500, 40}, {FarEdge, 100, 0}, {1500, 1500, 1500, 0}},
      {"the far edge to the side", kFactory, {FarEdge, 0, 10000}, {1500, 0, 1500, 1500}},
      {"a shrink to the minimum is taken", {1500, 1500, 4500, 4400}, {FarEdge, -100, 0}, {1500, 1500, 4500, 4500}},
      {"a shrink below the minimum is refused", {1500, 1500, 4500, 4500}, {FarEdge, -100, 0}, {1500, 1500, 4500, 4500}},
      {"so is one that overshoots it", {1500, 1500, 4500, 4450}, {NearEdge, 100, 0}, {1500, 1500, 4500, 4450}},
      {"Page Down below the minimum is refused",
       {4000, 4500, 1500, 1500},
       {NearEdge, 0, 1000},
       {4000, 4500, 1500, 1500}},
      {"an area the touchpad sent beyond a side comes inside",
       {-50, 1500, 1500, 1500},
       {Whole, 100, 0},
       {0, 1450, 1600, 1400}},
      {"an area too small to keep is left alone", {1500, 1500, 5000, 4500}, {Whole, 100, 0}, {1500, 1500, 5000, 4500}},
      {"margins at the int32 ends do not overflow",
       {INT32_MAX, INT32_MIN, 1500, 1500},
       {Whole, 0, 10000},
       {INT32_MAX, INT32_MIN, 1500, 1500}},
  };
  // The row's description is printed on failure, since several rows share the same starting
  // margins.
  for (const auto& c : cases) EXPECT_EQ(ApplyKeyStep(c.before, c.step), c.after) << c.what;
}

}  // namespace
}  // namespace OrvaneTouchpad
