/*
 * Checks which cursor UpdatePointerCursor gives a headless window for each hit zone, and that an
 * unchanged type causes no further set. Each test builds its own HeadlessUi, so no cursor carries
 * over between them.
 */
#include "smartarea/cursor.h"

#include <gtest/gtest.h>

#include "testing/headless/ui/headless_ui.h"

namespace OrvaneTouchpad {
namespace {

using platform::ui::CoreCursorType;

TEST(PointerCursor, EachZoneShowsWhatAPressWouldDo) {
  platform::headless::HeadlessUi ui;
  struct Case {
    HitZone zone;
    CoreCursorType cursor;
  };
  const Case cases[] = {
      {HitZone::Move, CoreCursorType::Hand},
      {HitZone::LeftEdge, CoreCursorType::SizeWestEast},
      {HitZone::RightEdge, CoreCursorType::SizeWestEast},
      {HitZone::TopEdge, CoreCursorType::SizeNorthSouth},
      {HitZone::BottomEdge, CoreCursorType::SizeNorthSouth},
      {HitZone::None, CoreCursorType::Arrow},
  };
  for (auto [zone, cursor] : cases) {
    UpdatePointerCursor(zone);
    EXPECT_EQ(ui.window->Core()->PointerCursor()->Type(), cursor);
    EXPECT_EQ(ui.window->Core()->PointerCursor()->Id(), 0u);
  }
}

TEST(PointerCursor, TheSameTypeIsNotSetAgain) {
  platform::headless::HeadlessUi ui;
  UpdatePointerCursor(HitZone::None);  // the window starts with an arrow
  EXPECT_EQ(ui.window->Core()->CursorSetCount(), 0);
  UpdatePointerCursor(HitZone::LeftEdge);
  // Both side edges use SizeWestEast, so this call must add nothing: the count is 0 after None, 1
  // after LeftEdge and still 1 here.
  UpdatePointerCursor(HitZone::RightEdge);
  EXPECT_EQ(ui.window->Core()->CursorSetCount(), 1);
}

}  // namespace
}  // namespace OrvaneTouchpad
