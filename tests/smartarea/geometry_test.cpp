/*
 * Checks the conversion between touchpad margins, in ten-thousandths of the pad, and a rectangle
 * on the canvas, in both directions. The tests place a rectangle from margins or directly, then
 * compare its position, the margins read back from it or the journal of property writes. The
 * conversion calls are handed the rectangle but not the canvas, so a test that wants another size
 * sets it in the global TouchpadSettings.
 */
#include "smartarea/geometry.h"

#include <gtest/gtest.h>

#include "smartarea_fixture.h"

namespace OrvaneTouchpad {
namespace {

using platform::headless::Property;

class Geometry : public SmartAreaFixture {};

TEST_F(Geometry, CapturesTheCanvasDeclaredSizeAndPlacesTheInitialRectangle) {
  // Wipes the size the fixture stored, so only the capture can bring back 400 and 200.
  TouchpadSettings.CanvasWidth = TouchpadSettings.CanvasHeight = 0;
  CaptureCanvasSize(*canvas);
  EXPECT_EQ(TouchpadSettings.CanvasWidth, 400);
  EXPECT_EQ(TouchpadSettings.CanvasHeight, 200);

  // The rectangle already stands at these four values, so the expected entries show that a
  // property is written even when it does not change.
  journal->Clear();
  PlaceInitialSmartAreaRect(*rect);
  std::vector<platform::headless::Change> expected = {{"SmartAreaRect", Property::CanvasLeft, "40"},
                                                      {"SmartAreaRect", Property::CanvasTop, "20"},
                                                      {"SmartAreaRect", Property::Width, "320"},
                                                      {"SmartAreaRect", Property::Height, "160"}};
  EXPECT_EQ(journal->Changes(), expected);
}

TEST_F(Geometry, MarginsRoundTripThroughTheRectangle) {
  struct Case {
    SmartAreaMargins margins;
    double left, top, width, height;
  };
  // Margins are listed up, down, left, right. In the first row left 2500 of 10000 is 100 of 400,
  // up 500 is 10 of 200, and the height is 200 - 10 - 30 = 160.
  const Case cases[] = {
      {{500, 1500, 2500, 0}, 100, 10, 300, 160},
      {{0, 0, 0, 0}, 0, 0, 400, 200},
      {{1000, 1000, 1000, 1000}, 40, 20, 320, 160},
  };
  for (const auto& c : cases) {
    PlaceSmartAreaRect(*rect, c.margins);
    EXPECT_DOUBLE_EQ(rect->CanvasLeft(), c.left);
    EXPECT_DOUBLE_EQ(rect->CanvasTop(), c.top);
    EXPECT_DOUBLE_EQ(rect->Width(), c.width);
    EXPECT_DOUBLE_EQ(rect->Height(), c.height);
    EXPECT_EQ(MarginsFromSmartAreaRect(*rect), c.margins) << "left=" << c.left;
  }
}

TEST_F(Geometry, PlacesInTheOrderLeftTopWidthHeight) {
  journal->Clear();
  PlaceSmartAreaRect(*rect, {500, 1500, 2500, 0});
  std::vector<platform::headless::Change> expected = {{"SmartAreaRect", Property::CanvasLeft, "100"},
                                                      {"SmartAreaRect", Property::CanvasTop, "10"},
                                                      {"SmartAreaRect", Property::Width, "300"},
                                                      {"SmartAreaRect", Property::Height, "160"}};
  EXPECT_EQ(journal->Changes(), expected);
}

TEST_F(Geometry, ConvertingBackCutsAndNeverRoundsUp) {
  TouchpadSettings.CanvasHeight = 300;
  canvas->SetHeight(300);
  PlaceSmartAreaRect(*rect, {1234, 0, 0, 0});
  // 1234 of 10000 on a height of 300 is 37.02, which the double holds slightly low, so cutting
  // gives 1233 where rounding would give 1234.
  EXPECT_DOUBLE_EQ(rect->CanvasTop(), 37.019999999999996);
  EXPECT_EQ(MarginsFromSmartAreaRect(*rect).up, 1233);

  TouchpadSettings.CanvasHeight = 200;
  Place(0, 0.009, 400, 199);
  EXPECT_EQ(MarginsFromSmartAreaRect(*rect).up, 0);
}

TEST_F(Geometry, OppositeMarginsOfTheWholePadGiveAnEmptyRectangle) {
  struct Case {
    SmartAreaMargins margins;
    double width, height;
  };
  // Where two opposite margins reach or pass 10000 the size stops at 0; 9000 + 9000 would
  // otherwise leave -8000.
  const Case cases[] = {
      {{5000, 5000, 0, 0}, 400, 0},
      {{0, 0, 6000, 4000}, 0, 200},
      {{9000, 9000, 12000, 0}, 0, 0},
      {{2147483647, 2147483647, 2147483647, 2147483647}, 0, 0},  // summed without int32 overflow
  };
  for (const auto& c : cases) {
    PlaceSmartAreaRect(*rect, c.margins);
    EXPECT_EQ(rect->Width(), c.width) << "left=" << c.margins.left;
    EXPECT_EQ(rect->Height(), c.height) << "up=" << c.margins.up;
  }
}

TEST_F(Geometry, NegativeMarginsArePlacedAsTheyCome) {
  // A negative margin pushes its edge outside the canvas: left -1000 of 400 is -40, and the width
  // grows to 400 + 40 = 440.
  PlaceSmartAreaRect(*rect, {-500, 0, -1000, 0});
  EXPECT_DOUBLE_EQ(rect->CanvasLeft(), -40);
  EXPECT_DOUBLE_EQ(rect->CanvasTop(), -10);
  EXPECT_DOUBLE_EQ(rect->Width(), 440);
  EXPECT_DOUBLE_EQ(rect->Height(), 210);
}

TEST_F(Geometry, AFarOutRectangleSaturatesInsteadOfOverflowing) {
  // Every edge saturates to INT32_MIN hundredths; the canvas minus that edge
  // no longer fits 32 bits and must not wrap around.
  Place(-1e12, -1e12, 10, 10);
  // Up is -2147483648 * 100 / 200, and down is (20000 + 2147483648) * 100 / 200.
  SmartAreaMargins expected{.up = -1073741824, .down = 1073751824, .left = -536870912, .right = 536880912};
  EXPECT_EQ(MarginsFromSmartAreaRect(*rect), expected);
}

}  // namespace
}  // namespace OrvaneTouchpad
