/*
 * Runs the application's touchpad requests through the socket backend against a real emulator
 * process. Each test starts a request, turns the UI loop until the page is called back or the
 * request ends, then compares the global TouchpadSettings and the recorded page calls. Control
 * lines make the emulator fail, hang or unplug, to drive the error paths. The backend and
 * TouchpadSettings are global, so the fixture sets both before each test and resets them
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backends/linux/socket_custom_device.h"
#include "device/requests.h"
#include "device/touchpad_settings.h"
#include "emulator_process.h"
#include "platform/custom_device.h"
#include "ui_loop.h"

namespace linux_test {
namespace {

using OrvaneTouchpad::TouchpadSettings;
using OrvaneTouchpad::UserData;

// Stands in for the real page and logs each callback by name, in order. It keeps only a reference
// to the dispatcher, which must outlive it.
class RecordingPage : public OrvaneTouchpad::TouchpadPage {
 public:
  explicit RecordingPage(platform::Dispatcher& dispatcher) : dispatcher_(dispatcher) {}
  platform::Dispatcher& UiDispatcher() override { return dispatcher_; }
  void ShowSettings() override { calls.push_back("ShowSettings"); }
  void ApplyUIFunctions() override { calls.push_back("ApplyUIFunctions"); }
  void FeaturesUnknown() override { calls.push_back("FeaturesUnknown"); }
  void ResetBtnControl() override { calls.push_back("ResetBtnControl"); }
  void DefaultsDecoded() override { calls.push_back("DefaultsDecoded"); }

  // Looks at everything since construction or the last clear of calls, so a test that repeats a
  // request must clear the list first.
  bool Called(const std::string& name) const { return std::find(calls.begin(), calls.end(), name) != calls.end(); }
  std::vector<std::string> calls;

 private:
  platform::Dispatcher& dispatcher_;
};

// The four ranges differ so that swapped fields would show, and -8 checks that the sign survives
// the trip.
constexpr const char* kKeyFile =
    "[Defaults]\nPalm_Level=3\nSTV_Level=4\nSmartArea_Enable=0\nSmartArea_Up_range=100\nSmartArea_Down_range=200\n"
    "SmartArea_Left_range=300\nSmartArea_Right_range=400\nUserFlag7=1\nUserValue8=-8\n"
    "[Device]\nTPUISupportFunction=1\nPSUITSupportFunction=6\n";

// The application's requests against the real emulator, on a UI thread's
// loop as in the application.
class RequestsTest : public testing::Test {
 protected:
  // The key file must exist before the emulator starts with it, and the emulator must be ready
  // before a request uses its socket path.
  void SetUp() override {
    std::ofstream(folder.path + "/touchpad.conf") << kKeyFile;
    emulator.Start();
    platform::SetCustomDeviceBackend(std::make_shared<platform::linux_backend::SocketCustomDeviceBackend>(loop));
    TouchpadSettings = {};
    TouchpadSettings.DeviceFound = true;
    TouchpadSettings.DeviceId = emulator.SocketPath();
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so the global backend is let go while the
    // UI loop still exists.
    platform::SetCustomDeviceBackend(nullptr);
    TouchpadSettings = {};
  }

  bool StateFileHas(const std::string& line) {
    // The added newline ends the match at the value: "Palm_Level=4" does not match a line
    // "Palm_Level=40".
    return ReadFile(emulator.StatePath()).find(line + "\n") != std::string::npos;
  }

  // Declaration order matters: emulator takes its root from folder, and page and loop come from
  // ui. Destruction runs in reverse, so the emulator is killed before its folder is removed.
  TempFolder folder;
  EmulatorProcess emulator{folder.path, {"--config", folder.path + "/touchpad.conf"}};
  UiLoop ui;
  std::shared_ptr<RecordingPage> page = std::make_shared<RecordingPage>(ui);
  std::shared_ptr<platform::linux_backend::UiThreadLoop> loop = ui.IoLoop();
};

TEST_F(RequestsTest, StartUpRequestsFillCurrentDefaultsAndBitmasks) {
  OrvaneTouchpad::StartStartupRequests(page);
  // The three callbacks belong to separate requests, so the test waits for all of them without
  // assuming an order.
  ASSERT_TRUE(ui.RunUntil([&] {
    return page->Called("ShowSettings") && page->Called("DefaultsDecoded") && page->Called("ApplyUIFunctions");
  }));
  const UserData& current = TouchpadSettings.Current;
  EXPECT_EQ(current.Palm_Level, 3);
  EXPECT_EQ(current.STV_Level, 4);
  EXPECT_EQ(current.SmartArea_Right_range, 400);
  EXPECT_TRUE(current.UserFlag7);
  EXPECT_EQ(current.UserValue8, -8);
  EXPECT_TRUE(current.uBIOS_TP_Status);
  EXPECT_TRUE(current.TPOnOff);
  EXPECT_EQ(TouchpadSettings.Defaults, current);  // nothing written yet
  EXPECT_EQ(TouchpadSettings.TPUISupportFunction, 1u);
  EXPECT_EQ(TouchpadSettings.PSUITSupportFunction, 6u);
}

TEST_F(RequestsTest, AWriteReachesTheStateFileAndSurvivesARestart) {
  TouchpadSettings.Current = {.TPOnOff = true,
                              .Palm_Level = 4,
                              .STV_Level = 1,
                              .SmartArea_Enable = true,
                              .SmartArea_Up_range = 1000,
                              .SmartArea_Down_range = 2000,
                              .SmartArea_Left_range = 3000,
                              .SmartArea_Right_range = 4000};
  const UserData written = TouchpadSettings.Current;
  OrvaneTouchpad::RequestWriteSettings(page);
  ASSERT_TRUE(ui.RunUntil([&] { return page->Called("ResetBtnControl"); }));
  // Polls the file, because the page's callback alone does not show that the values have reached
  // the disk.
  ASSERT_TRUE(WaitFor([&] { return StateFileHas("Palm_Level=4") && StateFileHas("SmartArea_Right_range=4000"); }));

  // SIGKILL leaves the emulator no chance to save on exit, so what the restarted one reports must
  // already have been in the state file.
  emulator.Kill(SIGKILL);
  emulator.Start();
  // Clearing Current makes sure that the values compared below come from the read and are not left
  // over from the write.
  TouchpadSettings.Current = {};
  OrvaneTouchpad::RequestReadSettings(page);
  ASSERT_TRUE(ui.RunUntil([&] { return page->Called("ShowSettings"); }));
  const UserData& read = TouchpadSettings.Current;
  EXPECT_EQ(read.Palm_Level, written.Palm_Level);
  EXPECT_EQ(read.STV_Level, written.STV_Level);
  EXPECT_EQ(read.SmartArea_Enable, written.SmartArea_Enable);
  EXPECT_EQ(read.SmartArea_Up_range, written.SmartArea_Up_range);
  EXPECT_EQ(read.SmartArea_Left_range, written.SmartArea_Left_range);
  EXPECT_EQ(read.SmartArea_Right_range, written.SmartArea_Right_range);
}

TEST_F(RequestsTest, FailedReadsLeaveTheStateAsItWas) {
  // The emulator holds Palm_Level=3, so a 9 that survives shows that nothing from the device was
  // applied.
  const UserData before = {.Palm_Level = 9};
  struct Case {
    const char* control;
    bool killDriver;
  };
  for (const Case& c : {Case{"fail get EIO", false}, Case{"hang get", true}}) {
    SCOPED_TRACE(c.control);
    TouchpadSettings.Current = before;
    page->calls.clear();
    ASSERT_EQ(emulator.Control(c.control), "ok rule added");
    OrvaneTouchpad::RequestReadSettings(page);
    // The UI thread stays free: other work keeps running meanwhile.
    bool otherWorkRan = false;
    ui.RunAsync(platform::DispatcherPriority::Low, [&] { otherWorkRan = true; });
    ASSERT_TRUE(ui.RunUntil([&] { return otherWorkRan; }));
    if (c.killDriver) {
      // The kill has to hit an open connection; without this wait it could come before the request
      // has connected.
      ASSERT_TRUE(WaitFor([&] { return emulator.Control("status").find("connections 1") != std::string::npos; }));
      emulator.Kill(SIGKILL);
    }
    // The failure reaches the finish step, which ends quietly.
    ASSERT_TRUE(ui.RunUntil(
        [&] { return c.killDriver || ReadFile(emulator.LogPath()).find("fails with errno") != std::string::npos; }));
    // Lets work already queued run, so that a late callback would be caught by the checks below.
    ui.RunPending();
    EXPECT_EQ(TouchpadSettings.Current, before);
    EXPECT_FALSE(page->Called("ShowSettings"));
    // The control socket belongs to the emulator, so it must be running again before "clear" can
    // be answered.
    if (c.killDriver) emulator.Start();
    ASSERT_EQ(emulator.Control("clear"), "ok rules cleared");
  }
}

TEST_F(RequestsTest, AFailedUIFunctionsRequestCollapsesTheResetControls) {
  ASSERT_EQ(emulator.Control("fail functions ENODEV"), "ok rule added");
  OrvaneTouchpad::RequestUIFunctions(page);
  ASSERT_TRUE(ui.RunUntil([&] { return page->Called("FeaturesUnknown"); }));
  EXPECT_FALSE(page->Called("ApplyUIFunctions"));
  // The key file gives 1 and SetUp cleared the field, so 0 means that the failed request stored
  // nothing.
  EXPECT_EQ(TouchpadSettings.TPUISupportFunction, 0u);
}

// The requests share the touchpad's one connection, answered in order: a
// read the driver never answers holds the defaults behind it until it is
// abandoned, but never the UI thread; then both have ended failed, and the
// next requests connect again.
TEST_F(RequestsTest, AHangingReadHoldsTheRequestsBehindItButNeverTheUIThread) {
  // Replaces the backend from SetUp before any request is made, cutting the wait for an answer to
  // 300 ms.
  platform::SetCustomDeviceBackend(std::make_shared<platform::linux_backend::SocketCustomDeviceBackend>(
      loop, platform::linux_backend::DeviceTimeouts{.answer = std::chrono::milliseconds(300)}));
  ASSERT_EQ(emulator.Control("hang get"), "ok rule added");
  OrvaneTouchpad::StartStartupRequests(page);
  bool otherWorkRan = false;
  ui.RunAsync(platform::DispatcherPriority::Low, [&] { otherWorkRan = true; });
  // ApplyUIFunctions arrives while the read still hangs, so the functions request is not one of
  // those held behind it.
  ASSERT_TRUE(ui.RunUntil([&] { return otherWorkRan && page->Called("ApplyUIFunctions"); }));
  EXPECT_FALSE(page->Called("DefaultsDecoded"));
  // Abandoned after the answer time-out, with the defaults queued behind it.
  ASSERT_TRUE(ui.RunUntil([&] { return StatusFigure(emulator, "connections") == 0; }));
  ui.RunPending();
  EXPECT_FALSE(page->Called("ShowSettings"));
  EXPECT_FALSE(page->Called("DefaultsDecoded"));

  ASSERT_EQ(emulator.Control("clear"), "ok rules cleared");
  OrvaneTouchpad::StartStartupRequests(page);
  ASSERT_TRUE(ui.RunUntil([&] { return page->Called("DefaultsDecoded") && page->Called("ShowSettings"); }));
  // The value from the key file shows that the second round was really answered over a new
  // connection.
  EXPECT_EQ(TouchpadSettings.Defaults.Palm_Level, 3);
}

TEST_F(RequestsTest, AWriteToAnUnpluggedTouchpadEndsWithoutTheComparison) {
  ASSERT_EQ(emulator.Control("unplug"), "ok unplugged");
  TouchpadSettings.Current.Palm_Level = 5;
  // No page callback announces this failure, so the returned operation is kept to see when the
  // write has ended.
  auto sent = OrvaneTouchpad::RequestWriteSettings(page);
  ASSERT_TRUE(ui.RunUntil([&] { return sent.IsCompleted(); }));
  ui.RunPending();
  EXPECT_FALSE(page->Called("ResetBtnControl"));
  // The user's choice stays in place although the write failed.
  EXPECT_EQ(TouchpadSettings.Current.Palm_Level, 5);
}

}  // namespace
}  // namespace linux_test
