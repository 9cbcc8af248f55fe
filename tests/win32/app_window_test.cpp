#include "backends/win32/app_window.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "backends/win32/message_dispatcher.h"
#include "backends/win32/single_instance.h"

namespace platform::win32 {
namespace {

// The system's activation messages as they come, delivered to the window.
// A start right after the page closed met the claim of a process still
// ending, found no window and ended too: nothing opened.
TEST(AppWindow, AStartAfterTheHolderEndedIsThePage) {
  const std::wstring name = L"Local\\Orvane.Touchpad.Test." + std::to_wstring(GetCurrentProcessId());
  // Ends holding the claim, as a process ends without letting go of it.
  std::thread([&] { CreateMutexW(nullptr, TRUE, name.c_str()); }).join();
  EXPECT_FALSE(ShowRunningWindow(name.c_str()));
}

TEST(AppWindow, ReactivatedIsRaisedOnEachReturnAfterAnotherWindowHadTheFocusOnly) {
  AppWindow window(std::make_shared<MessageDispatcher>(nullptr), L"Touchpad");
  int reactivated = 0;
  window.Reactivated.Add([&] { ++reactivated; });
  auto activate = [&](WORD state) { SendMessageW(window.Handle(), WM_ACTIVATE, MAKEWPARAM(state, 0), 0); };

  struct Step {
    WORD state;
    int expected;
    const char* what;
  };
  const Step steps[] = {
      {WA_INACTIVE, 0, "losing the focus before ever having it"},
      {WA_ACTIVE, 0, "the first activation"},
      {WA_ACTIVE, 0, "active again without having lost the focus"},
      {WA_INACTIVE, 0, "another window takes the focus"},
      {WA_CLICKACTIVE, 1, "a click brings it back"},
      {WA_INACTIVE, 1, "away again"},
      {WA_ACTIVE, 2, "back by the keyboard"},
  };
  for (const auto& step : steps) {
    activate(step.state);
    EXPECT_EQ(reactivated, step.expected) << step.what;
  }
}

}  // namespace
}  // namespace platform::win32
