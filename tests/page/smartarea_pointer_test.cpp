/*
 * Moves, presses and releases a simulated pointer over the SmartArea canvas and checks the cursor,
 * the drag state, the rectangle and the writes. A press inside the rectangle starts a drag, moves
 * change the rectangle alone, and the release turns it into margins and sends them. Switching off
 * the SmartArea or the touchpad alters that path in different ways: the first still commits on
 * release, the second does not.
 */
#include "page_fixture.h"

namespace OrvaneTouchpad {
namespace {

using platform::ui::CoreCursorType;

class SmartAreaPointer : public PageFixture {
 protected:
  void SetUp() override { ConstructAndShow(); }  // rectangle at 40, 20, 320, 160
};

TEST_F(SmartAreaPointer, HoverShowsTheZoneCursor) {
  auto pointer = Pointer();
  struct Case {
    float x, y;
    CoreCursorType cursor;
    HitZone zone;
  };
  // The left side is at x 40: 42 still counts as the edge, 45 already as the inside. At 42, 22
  // both the left and the top edge are near, and the left one wins.
  const Case cases[] = {{42, 100, CoreCursorType::SizeWestEast, HitZone::LeftEdge},
                        {45, 100, CoreCursorType::Hand, HitZone::Move},
                        {42, 22, CoreCursorType::SizeWestEast, HitZone::LeftEdge},
                        {100, 21, CoreCursorType::SizeNorthSouth, HitZone::TopEdge},
                        {10, 10, CoreCursorType::Arrow, HitZone::None}};
  for (auto [x, y, cursor, zone] : cases) {
    ASSERT_TRUE(pointer.Move(x, y));
    EXPECT_EQ(Cursor(), cursor) << x << "," << y;
    EXPECT_EQ(page->DragState.zone, zone);
  }
}

TEST_F(SmartAreaPointer, ADragMovesTheRectangleAndTheReleaseSendsItsMargins) {
  auto pointer = Pointer();
  ASSERT_TRUE(pointer.Press(100, 100));
  EXPECT_EQ(Cursor(), CoreCursorType::Hand);
  ASSERT_TRUE(pointer.Move(200, 150));
  // Moving by 100, 50 would put the corner at 140, 70, but the 320 by 160 rectangle stops at 80,
  // 40, against the far sides. 80 / 400 and 40 / 200 both give a margin of 2000, with 0 opposite.
  EXPECT_EQ(page->SmartAreaRect->CanvasLeft(), 80);
  EXPECT_EQ(page->SmartAreaRect->CanvasTop(), 40);
  Pump();
  EXPECT_TRUE(Writes().empty());  // drag steps change only the rectangle
  ASSERT_TRUE(pointer.Release(200, 150));
  EXPECT_EQ(Cursor(), CoreCursorType::Arrow);
  EXPECT_FALSE(page->DragState.dragging);
  Pump();
  EXPECT_EQ(Writes(), (std::vector<SentSettings>{{1, 0, 0, 1, 2000, 0, 2000, 0}}));
}

TEST_F(SmartAreaPointer, APressOutsideStartsNothing) {
  auto pointer = Pointer();
  ASSERT_TRUE(pointer.Press(10, 10));
  EXPECT_FALSE(page->DragState.dragging);
  pointer.Move(200, 150);
  EXPECT_EQ(page->SmartAreaRect->CanvasLeft(), 40);
}

TEST_F(SmartAreaPointer, ReleaseCommitsEvenWithTheSmartAreaOff) {
  platform::headless::UserToggle(*page->SmartAreaToggle);
  Pump();
  ClearRequests();
  auto pointer = Pointer();
  ASSERT_TRUE(pointer.Press(100, 100));
  EXPECT_FALSE(page->DragState.dragging);  // editing is off, the commit is not
  ASSERT_TRUE(pointer.Release(100, 100));
  Pump();
  EXPECT_EQ(Writes(), (std::vector<SentSettings>{{1, 0, 0, 0, 1000, 1000, 1000, 1000}}));
}

TEST_F(SmartAreaPointer, WithTheTouchpadOffThePointerOnlyEndsADrag) {
  auto pointer = Pointer();
  ASSERT_TRUE(pointer.Press(100, 100));
  // Switched off in mid-drag: the move is ignored, and the release clears the drag state without
  // sending margins.
  TouchpadSettings.Current.TPOnOff = false;
  pointer.Move(200, 150);
  EXPECT_EQ(page->SmartAreaRect->CanvasLeft(), 40);
  pointer.Release(100, 100);
  Pump();
  EXPECT_FALSE(page->DragState.dragging);
  EXPECT_EQ(Cursor(), CoreCursorType::Arrow);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(SmartAreaPointer, ARoundTripWithoutMovementCanLowerAMarginByOne) {
  TouchpadSettings.CanvasHeight = 300;
  page->SmartAreaCanvas->SetHeight(300);
  // 1234 of 10000 on a height of 300 is 37.02, and the way back from there ends at 1233.
  TouchpadSettings.Current.SmartArea_Up_range = 1234;
  page->ShowSettings();
  Pump();
  ClearRequests();
  auto pointer = Pointer();
  pointer.Press(100, 100);
  pointer.Release(100, 100);
  Pump();
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Writes()[0].up, 1233);
}

}  // namespace
}  // namespace OrvaneTouchpad
