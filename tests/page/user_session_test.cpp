/*
 * Plays one whole session against the page and compares what the touchpad received with an exact
 * list. The three start-up requests come first, then one write (0x38) for each user action. Every
 * write carries all eight values, not just the changed one. Pumping after each action lets its
 * write go out before the next action starts.
 */
#include "page_fixture.h"

namespace OrvaneTouchpad {
namespace {

using platform::headless::UserClick;
using platform::headless::UserDrag;
using platform::headless::UserToggle;

class UserSession : public PageFixture {};

// Construct, find the touchpad, show, move both sliders, toggle, drag the
// rectangle and release, reset: every byte the touchpad received, in order.
TEST_F(UserSession, EveryByteTheTouchpadReceives) {
  // All fields but onOff differ between the two sets, so the last write shows that the reset
  // restores each of them.
  settings = {.onOff = 1, .palm = 2, .stv = 3, .smartArea = 1, .up = 1000, .down = 1000, .left = 1000, .right = 1000};
  defaults = {.onOff = 1, .palm = 1, .stv = 1, .smartArea = 0, .up = 500, .down = 1500, .left = 2500, .right = 0};
  Construct();
  EXPECT_TRUE(touchpad->Requests().empty());
  FindTouchpad();
  EXPECT_TRUE(TouchpadSettings.PageReady);
  // The slider shows the stored level plus one: palm 2 reads 3, and dragging to 5 below writes 4.
  EXPECT_EQ(page->PalmRejectionSlider->Value(), 3);
  EXPECT_TRUE(page->ResetDefaultsButton->IsEnabled());

  ASSERT_TRUE(UserDrag(*page->PalmRejectionSlider, 5));
  Pump();
  ASSERT_TRUE(UserDrag(*page->StvLevelSlider, 2));
  Pump();
  ASSERT_TRUE(UserToggle(*page->SmartAreaToggle));
  Pump();
  ASSERT_TRUE(UserToggle(*page->SmartAreaToggle));
  Pump();
  auto pointer = Pointer();
  // Press, move and release make one write together, in which only left changes, from 1000 to 0.
  ASSERT_TRUE(pointer.Press(42, 100));  // left edge
  ASSERT_TRUE(pointer.Move(1, 100));
  ASSERT_TRUE(pointer.Release(1, 100));
  Pump();
  ASSERT_TRUE(UserClick(*page->ResetDefaultsButton));
  Pump();

  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x3D, 0x39, 0x3C, 0x38, 0x38, 0x38, 0x38, 0x38, 0x38}));
  // The reset shows the defaults and sends them in one write.
  const SentSettings restored{1, 1, 1, 0, 500, 1500, 2500, 0};
  EXPECT_EQ(Writes(), (std::vector<SentSettings>{
                          {1, 4, 3, 1, 1000, 1000, 1000, 1000},
                          {1, 4, 1, 1, 1000, 1000, 1000, 1000},
                          {1, 4, 1, 0, 1000, 1000, 1000, 1000},
                          {1, 4, 1, 1, 1000, 1000, 1000, 1000},
                          {1, 4, 1, 1, 1000, 1000, 0, 1000},
                          restored,
                      }));
  EXPECT_EQ(touchpad->Settings(), defaults.Encode());
  // Settings and defaults now match, so there is nothing left to reset.
  EXPECT_FALSE(page->ResetDefaultsButton->IsEnabled());
}

}  // namespace
}  // namespace OrvaneTouchpad
