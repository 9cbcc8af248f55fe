/*
 * Exercises hit testing and drag steps on a rectangle at (40, 20), 320 by 160, inside a 400 by 200
 * canvas. Grab stores the press point and the zone found there; each Step then applies the
 * pointer's offset from the stored anchor, and the tests compare the resulting placement and
 * anchor.
 */
#include "smartarea/drag.h"

#include <gtest/gtest.h>

#include "smartarea_fixture.h"

namespace OrvaneTouchpad {
namespace {

struct Placement {
  double left, top, width, height;
  bool operator==(const Placement&) const = default;
};

// GoogleTest uses this to print both placements when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Placement& p) {
  return out << "{" << p.left << ", " << p.top << ", " << p.width << ", " << p.height << "}";
}

class Drag : public SmartAreaFixture {
 protected:
  Placement Current() const { return {rect->CanvasLeft(), rect->CanvasTop(), rect->Width(), rect->Height()}; }

  // A press that grabs what the hit test finds at (x, y).
  void Grab(float x, float y) { state = {true, x, y, HitTestSmartArea(*rect, x, y)}; }

  bool Step(float x, float y) { return ApplyDragStep(state, *rect, *canvas, x, y); }

  SmartAreaDragState state;
};

// The edge band ends before 5 units: x 356 is 4 from the right side and still an edge, 355 is
// Move. The outline itself belongs to the rectangle, and in the corners the side edges win over
// top and bottom.
TEST_F(Drag, HitZonesOnTheInitialRectangle) {
  struct Case {
    float x, y;
    HitZone zone;
  };
  const Case cases[] = {
      {42, 100, HitZone::LeftEdge}, {45, 100, HitZone::Move},        {42, 22, HitZone::LeftEdge},
      {100, 21, HitZone::TopEdge},  {10, 10, HitZone::None},         {356, 100, HitZone::RightEdge},
      {355, 100, HitZone::Move},    {100, 176, HitZone::BottomEdge}, {100, 175, HitZone::Move},
      {40, 20, HitZone::LeftEdge},  {360, 180, HitZone::RightEdge},  {39.9f, 100, HitZone::None},
      {360.1f, 100, HitZone::None}, {200, 180.1f, HitZone::None},    {358, 22, HitZone::RightEdge},
  };
  for (auto [x, y, zone] : cases) EXPECT_EQ(HitTestSmartArea(*rect, x, y), zone) << x << "," << y;
}

// The sides are at 100 and 108. x 104 is 4 from both, so left wins; 105 is 5 from the left and
// only the right band holds it.
TEST_F(Drag, ANarrowRectangleHasNoMoveZoneAndTheLeftEdgeWins) {
  Place(100, 20, 8, 160);
  EXPECT_EQ(HitTestSmartArea(*rect, 104, 100), HitZone::LeftEdge);
  EXPECT_EQ(HitTestSmartArea(*rect, 105, 100), HitZone::RightEdge);
}

TEST_F(Drag, SingleStepsFromAPressOnTheInitialRectangle) {
  struct Case {
    float pressX, pressY, moveX, moveY;
    Placement after;
  };
  // In the sixth row the pointer moves down 78: the height becomes 160 - 78 = 82, while the top,
  // 20 + 78 = 98, is held to 200 - 160 = 40.
  const Case cases[] = {
      {100, 100, 200, 150, {80, 40, 320, 160}},  // pushed into the bottom-right corner
      {100, 100, 50, 100, {0, 20, 320, 160}},    // pushed against the left side
      {42, 100, 1, 100, {0, 20, 360, 160}},      // left edge stops at the side, right edge stays
      {100, 178, 100, 199, {40, 20, 320, 180}},  // bottom edge stops at the bottom
      {100, 22, 100, 2, {40, 0, 320, 180}},      // top edge stops at the top
      {100, 22, 100, 100, {40, 40, 320, 82}},    // new top limited by the height before the step
      {42, 100, 100, 100, {80, 20, 262, 160}},   // likewise for the left edge
      {358, 100, 300, 100, {40, 20, 262, 160}},  // right edge inward
  };
  for (const auto& c : cases) {
    // Each row needs the initial rectangle again, because the row before has moved or resized it.
    Place(40, 20, 320, 160);
    Grab(c.pressX, c.pressY);
    EXPECT_TRUE(Step(c.moveX, c.moveY));
    EXPECT_EQ(Current(), c.after) << "press " << c.pressX << "," << c.pressY << " move " << c.moveX << "," << c.moveY;
    EXPECT_EQ(state.anchorX, c.moveX);
    EXPECT_EQ(state.anchorY, c.moveY);
  }
}

// The first step wants left at -10 and gets 0, with the anchor now at 50. Moving to 60 is then +10
// and gives left 10; an anchor left at 100 would keep it pinned at 0.
TEST_F(Drag, AClampedStepMovesTheAnchorSoTheRectangleTurnsBackAtOnce) {
  Grab(100, 100);
  ASSERT_TRUE(Step(50, 100));
  ASSERT_TRUE(Step(60, 100));
  EXPECT_EQ(Current(), (Placement{10, 20, 320, 160}));
}

TEST_F(Drag, RefusedStepsKeepTheRectangleAndTheAnchor) {
  Grab(100, 22);
  EXPECT_FALSE(Step(100, 164));  // height 18 is below a tenth of 200
  EXPECT_FALSE(Step(100, 190));  // height would be negative
  EXPECT_EQ(Current(), (Placement{40, 20, 320, 160}));
  EXPECT_EQ(state.anchorY, 22);
  // Measured from the kept anchor 22, this is +8: the top goes from 20 to 28 and the height from
  // 160 to 152.
  ASSERT_TRUE(Step(100, 30));
  EXPECT_EQ(Current(), (Placement{40, 28, 320, 152}));
}

// The right edge starts at 85. Moving from 83 to 73 would leave 35 and is refused; the anchor
// stays at 83, so 78 takes off 5 and leaves exactly 40.
TEST_F(Drag, MinimumSizeIsATenthOfTheCanvasInclusive) {
  Place(40, 20, 45, 160);
  Grab(83, 100);
  ASSERT_EQ(state.zone, HitZone::RightEdge);
  EXPECT_FALSE(Step(73, 100));  // 35 < 40
  EXPECT_TRUE(Step(78, 100));   // exactly 40
  EXPECT_EQ(Current(), (Placement{40, 20, 40, 160}));
}

TEST_F(Drag, AnEdgeCannotCrossTheOppositeEdge) {
  Grab(42, 100);
  // An offset of 358 exceeds the width of 320, so the step is refused rather than flipping the
  // rectangle.
  EXPECT_FALSE(Step(400, 100));
  EXPECT_EQ(Current(), (Placement{40, 20, 320, 160}));
}

TEST_F(Drag, AZoneOfNoneChangesNothing) {
  state = {true, 10, 10, HitZone::None};
  Step(200, 150);
  EXPECT_EQ(Current(), (Placement{40, 20, 320, 160}));
}

TEST_F(Drag, EveryAcceptedStepKeepsMarginsWithinTheEditorsRange) {
  // A walk of presses and moves over and beyond the canvas.
  const float points[][2] = {{-50, -50}, {500, 300}, {0, 0}, {400, 200}, {123.4f, 77.7f}, {-1, 201}, {399, 1}};
  // The grabs take the left, right, top and bottom edges and then the Move zone.
  const float grabs[][2] = {{42, 100}, {358, 100}, {100, 22}, {100, 178}, {200, 100}};
  for (auto [gx, gy] : grabs) {
    Place(40, 20, 320, 160);
    Grab(gx, gy);
    for (auto [x, y] : points) {
      // The result is ignored because some steps may be refused; the bounds must hold either way.
      // Steps build on each other within one walk.
      Step(x, y);
      auto p = Current();
      EXPECT_GE(p.left, 0);
      EXPECT_GE(p.top, 0);
      EXPECT_LE(p.left + p.width, 400);
      EXPECT_LE(p.top + p.height, 200);
      EXPECT_GE(p.width, 40);
      EXPECT_GE(p.height, 20);
    }
  }
}

}  // namespace
}  // namespace OrvaneTouchpad
