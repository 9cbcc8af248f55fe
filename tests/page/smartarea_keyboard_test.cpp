/*
 * Drives the SmartArea rectangle with key presses and checks the results of an accepted change
 * together: the rectangle's place, the percentages the canvas describes, and one settings write.
 * Set-up gives margins of 1500 on all four sides, so the area spans 15 to 85 percent both ways.
 * Press runs the dispatcher, which puts a key's write in the log before the next key comes.
 */
#include "page_fixture.h"
#include "testing/headless/ui/elements.h"

namespace OrvaneTouchpad {
namespace {

using platform::ui::AreaPercentages;
using platform::ui::KeyRoutedEventArgs;
using platform::ui::VirtualKey;

class SmartAreaKeyboard : public PageFixture {
 protected:
  void SetUp() override {
    settings.up = settings.down = settings.left = settings.right = 1500;
    ConstructAndShow();
    ClearRequests();
  }

  bool Press(VirtualKey key, bool shift = false, bool control = false, bool alt = false) {
    const bool handled = platform::headless::UserKeyPress(*page->SmartAreaCanvas,
                                                          {.key = key, .shift = shift, .control = control, .alt = alt});
    Pump();
    return handled;
  }

  const AreaPercentages& Described() const {
    return dynamic_cast<platform::headless::HeadlessCanvas&>(*page->SmartAreaCanvas).DescribedArea();
  }
};

TEST_F(SmartAreaKeyboard, EachPressThatChangesTheAreaPlacesItDescribesItAndSendsOneWrite) {
  EXPECT_EQ(Described(), (AreaPercentages{15, 85, 15, 85}));
  struct Case {
    VirtualKey key;
    bool shift, control, alt;
    SentSettings sent;
  };
  // The rows build on one another. A plain arrow moves both sides by 100, Shift moves the right or
  // bottom side, Alt with Shift the left one, and Control makes the step 10. Home goes to left 0
  // and keeps the width: 1500 and 1400 become 0 and 2900.
  const Case cases[] = {
      {VirtualKey::Right, false, false, false, {1, 0, 0, 1, 1500, 1500, 1600, 1400}},
      {VirtualKey::Down, true, false, false, {1, 0, 0, 1, 1500, 1400, 1600, 1400}},
      {VirtualKey::Left, true, false, true, {1, 0, 0, 1, 1500, 1400, 1500, 1400}},
      {VirtualKey::Up, false, true, false, {1, 0, 0, 1, 1490, 1410, 1500, 1400}},
      {VirtualKey::Home, false, false, false, {1, 0, 0, 1, 1490, 1410, 0, 2900}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Press(c.key, c.shift, c.control, c.alt));
    EXPECT_EQ(Writes(), (std::vector<SentSettings>{c.sent})) << static_cast<int>(c.key);
    ClearRequests();
  }
  // 400 x 200 canvas: left 0, width 71 % of 400; top 14.9 % of 200, height 71 %.
  EXPECT_DOUBLE_EQ(page->SmartAreaRect->CanvasLeft(), 0);
  EXPECT_DOUBLE_EQ(page->SmartAreaRect->Width(), 284);
  EXPECT_DOUBLE_EQ(page->SmartAreaRect->CanvasTop(), 29.8);
  EXPECT_DOUBLE_EQ(page->SmartAreaRect->Height(), 142);
  EXPECT_EQ(Described(), (AreaPercentages{0, 71, 14.9, 85.9}));
}

TEST_F(SmartAreaKeyboard, AKeyThatChangesNothingSendsNothingButIsStillTaken) {
  ASSERT_TRUE(Press(VirtualKey::Home));
  ClearRequests();
  EXPECT_TRUE(Press(VirtualKey::Left));                        // already at the side
  // Home left the right margin at 3000. Sixty steps of 100 take it to 9000, where the area is 10
  // percent wide, and the other five presses send nothing.
  for (int i = 0; i < 65; ++i) Press(VirtualKey::Left, true);  // 60 to the minimum, then refused
  EXPECT_EQ(Writes().size(), 60u);
  EXPECT_EQ(TouchpadSettings.Current.SmartArea_Right_range, 9000);
  // Alt moves the left edge, which stands at the side already.
  ClearRequests();
  EXPECT_TRUE(Press(VirtualKey::Left, false, false, true));
  EXPECT_TRUE(Writes().empty());
}

TEST_F(SmartAreaKeyboard, KeysKeepThePointersGuards) {
  struct Case {
    const char* what;
    void (*set)();
  };
  const Case cases[] = {
      {"SmartArea off", [] { TouchpadSettings.Current.SmartArea_Enable = false; }},
      {"touchpad off", [] { TouchpadSettings.Current.TPOnOff = false; }},
      {"page not ready", [] { TouchpadSettings.PageReady = false; }},
  };
  for (const auto& c : cases) {
    const UserData saved = TouchpadSettings.Current;
    c.set();
    EXPECT_TRUE(Press(VirtualKey::Right)) << c.what;
    EXPECT_EQ(TouchpadSettings.Current.SmartArea_Left_range, 1500) << c.what;
    EXPECT_DOUBLE_EQ(page->SmartAreaRect->CanvasLeft(), 60) << c.what;
    TouchpadSettings.Current = saved;
    // The saved copy covers Current alone, so PageReady is put back by hand.
    TouchpadSettings.PageReady = true;
  }
  EXPECT_TRUE(Writes().empty());
}

TEST_F(SmartAreaKeyboard, APointerCommitAndAReadAreDescribedToo) {
  auto pointer = Pointer();
  ASSERT_TRUE(pointer.Press(200, 100));
  ASSERT_TRUE(pointer.Move(240, 100));
  ASSERT_TRUE(pointer.Release(240, 100));
  // 40 of 400 pixels is 10 percent, so 15 and 85 become 25 and 95. When left is then set to 0, the
  // right margin of 5 percent stays and the area grows wider.
  EXPECT_EQ(Described(), (AreaPercentages{25, 95, 15, 85}));
  TouchpadSettings.Current.SmartArea_Left_range = 0;
  page->ShowSettings();
  EXPECT_EQ(Described(), (AreaPercentages{0, 95, 15, 85}));
}

}  // namespace
}  // namespace OrvaneTouchpad
