// The pad's picture on the real Win32 page takes the keyboard focus from Tab
// and from a click, and reports its keys with the modifiers held.
#include <gtest/gtest.h>

#include <vector>

#include "backends/win32/surface_elements.h"
#include "element_backends.h"
#include "message_pump.h"

namespace platform::win32 {
namespace {

void Pump() { PumpMessages(); }

// GoogleTest builds a fresh fixture for each test, so the page and the recorded keys start anew
// every time.
class CanvasKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = parity::MakeWin32Backend();
    canvas_ = backend_->Get<CanvasElement>(parity::kSmartAreaCanvas);
    ASSERT_NE(canvas_, nullptr);
    // Copies the event's arguments, so a test can look at them once the send is over. Press uses
    // SendMessageW, which returns after the window has dealt with the key, so the tests read keys_
    // without pumping.
    canvas_->KeyDown.Add([this](ui::KeyRoutedEventArgs& args) {
      keys_.push_back(args);
      args.handled = true;
    });
  }
  // A key as the dialog's message loop hands it on.
  void Press(WPARAM key) const { SendMessageW(canvas_->Handle(), WM_KEYDOWN, key, 0); }

  std::unique_ptr<parity::BackendUnderTest> backend_;
  std::shared_ptr<CanvasElement> canvas_;
  std::vector<ui::KeyRoutedEventArgs> keys_;
};

TEST_F(CanvasKeyboardTest, IsATabStopThatWantsTheArrowsAndAClickFocusesIt) {
  HWND canvas = canvas_->Handle();
  EXPECT_TRUE(GetWindowLongPtrW(canvas, GWL_STYLE) & WS_TABSTOP) << "Tab reaches it";
  EXPECT_TRUE(SendMessageW(canvas, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS) << "the dialog leaves it the arrows";
  // The focus starts on the parent, so finding it on the canvas afterwards shows that the click
  // moved it.
  SetFocus(GetParent(canvas));
  SendMessageW(canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(canvas, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  Pump();
  EXPECT_EQ(GetFocus(), canvas);
}

TEST_F(CanvasKeyboardTest, RaisesKeyDownForItsKeysOnly) {
  const struct {
    WPARAM key;
    ui::VirtualKey expected;
  } keys[] = {
      {VK_LEFT, ui::VirtualKey::Left},    {VK_UP, ui::VirtualKey::Up},         {VK_RIGHT, ui::VirtualKey::Right},
      {VK_DOWN, ui::VirtualKey::Down},    {VK_HOME, ui::VirtualKey::Home},     {VK_END, ui::VirtualKey::End},
      {VK_PRIOR, ui::VirtualKey::PageUp}, {VK_NEXT, ui::VirtualKey::PageDown},
  };
  for (const auto& k : keys) {
    // Emptied per key, so a size of 1 means that this very key raised one event.
    keys_.clear();
    Press(k.key);
    ASSERT_EQ(keys_.size(), 1U) << "key " << k.key;
    EXPECT_EQ(keys_[0].key, k.expected) << "key " << k.key;
    EXPECT_FALSE(keys_[0].shift || keys_[0].control || keys_[0].alt);
  }
  keys_.clear();
  Press('A');
  Press(VK_TAB);
  EXPECT_TRUE(keys_.empty()) << "other keys are not the picture's";
}

TEST_F(CanvasKeyboardTest, CarriesTheModifiersHeld) {
  BYTE state[256]{};
  GetKeyboardState(state);
  // The high bit, 0x80, marks a key as down in the thread's keyboard table.
  state[VK_SHIFT] = state[VK_CONTROL] = 0x80;
  SetKeyboardState(state);
  Press(VK_RIGHT);
  // Released before the first ASSERT, which leaves the test when it fails and would leave both
  // keys held for the tests that follow.
  state[VK_SHIFT] = state[VK_CONTROL] = 0;
  SetKeyboardState(state);
  ASSERT_EQ(keys_.size(), 1U);
  EXPECT_TRUE(keys_[0].shift);
  EXPECT_TRUE(keys_[0].control);
  EXPECT_FALSE(keys_[0].alt);
}

}  // namespace
}  // namespace platform::win32
