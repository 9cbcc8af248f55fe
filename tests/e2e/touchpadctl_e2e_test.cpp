#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <future>

#include "app_session.h"
#include "backends/gtk/status_banner_element.h"
#include "device/touchpad_settings.h"
#include "gtk_session.h"
#include "tool_process.h"

namespace {
using linux_test::StatusFigure;
using OrvaneTouchpad::MainPage;
using touchpad_emulator::WritableSettings;

// Stored settings: TPOnOff, Palm_Level, STV_Level, SmartArea_Enable, Up, Down, Left, Right.
constexpr WritableSettings kStored = {1, 2, 4, 1, 1500, 1500, 1500, 1500};

// The state file is replaced on every write, so a new inode or time tells of
// a write even when it stored the same values.
struct FileStamp {
  ino_t inode = 0;
  timespec modified{};
  bool operator==(const FileStamp& other) const {
    return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

FileStamp StampOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  return {info.st_ino, info.st_mtim};
}

// Runs the real tool on a thread of its own while the window goes on
// answering its main loop.
touchpadctl_test::ToolRun RunToolBesideTheWindow(const linux_test::EmulatorProcess& emulator,
                                                 const std::vector<std::string>& arguments) {
  auto run = std::async(std::launch::async, touchpadctl_test::RunTool, arguments,
                        touchpadctl_test::ToolEnvironment(emulator.DeviceDir()));
  EXPECT_TRUE(gtk_test::PumpUntil([&] { return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                  std::chrono::seconds(40)));
  return run.get();
}

bool ShowsLevels(MainPage& page, int palm, int sensitivity) {
  return gtk_test::PumpUntil(
      [&] { return page.PalmRejectionSlider->Value() == palm && page.StvLevelSlider->Value() == sensitivity; });
}

class TouchpadctlBesideTheWindow : public ::testing::Test {
 protected:
  void SetUp() override { gtk_test::StartGtk(); }
  e2e::AppSession session;
};

TEST_F(TouchpadctlBesideTheWindow, ASetWhileTheWindowIsOpenIsShownOnceTheWindowIsActiveAgain) {
  session.StartEmulator(kStored);
  session.Run([&](MainPage& page) {
    auto& emulator = session.Emulator();
    ASSERT_TRUE(ShowsLevels(page, kStored[1] + 1, kStored[2] + 1));

    const auto run = RunToolBesideTheWindow(emulator, {"set", "palm-rejection", "5", "sensitivity", "1"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    WritableSettings written = kStored;
    written[1] = 4;
    written[2] = 0;
    ASSERT_EQ(e2e::StoredSettings(emulator), written);
    const FileStamp toolsWrite = StampOf(emulator.StatePath());
    const long requestsAfterTool = StatusFigure(emulator, "requests");

    e2e::SwitchAwayAndBack(page);
    ASSERT_TRUE(ShowsLevels(page, 5, 1));
    EXPECT_TRUE(OrvaneTouchpad::TouchpadSettings.PageReady);

    // A second return reads once more. A write the first showing started
    // goes out before that read, and the emulator stores a write in the step
    // that counts it: once two requests are counted, a write-back shows in
    // the state file.
    // The window also reads while it is shown, so only a floor is known.
    e2e::SwitchAwayAndBack(page);
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return StatusFigure(emulator, "requests") >= requestsAfterTool + 2; }));
    EXPECT_EQ(e2e::StoredSettings(emulator), written);
    EXPECT_TRUE(StampOf(emulator.StatePath()) == toolsWrite) << "the window wrote the settings back";
    EXPECT_TRUE(ShowsLevels(page, 5, 1));
  });
}

TEST_F(TouchpadctlBesideTheWindow, ASetWhileTheWindowIsActiveIsShownWithinTheReadPeriodAndSurvivesTheNextEdit) {
  session.StartEmulator(kStored);
  session.Run([&](MainPage& page) {
    auto& emulator = session.Emulator();
    const auto run = RunToolBesideTheWindow(emulator, {"set", "smartarea-left", "0", "smartarea-right", "3000"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto& current = OrvaneTouchpad::TouchpadSettings.Current;
    const auto toolDone = std::chrono::steady_clock::now();
    EXPECT_TRUE(
        gtk_test::PumpUntil([&] { return current.SmartArea_Left_range == 0 && current.SmartArea_Right_range == 3000; },
                            MainPage::kReadEvery + std::chrono::seconds(1)));
    std::printf("shown %lld ms after the tool's set\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - toolDone)
                        .count()));

    // An edit of another control: a keyboard step of the sensitivity slider.
    e2e::WidgetOf(*page.StvLevelSlider).grab_focus();
    gtk_test::PressKeys({"Left"});
    WritableSettings expected = kStored;
    expected[2] = kStored[2] - 1;
    expected[6] = 0;
    expected[7] = 3000;
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return e2e::StoredSettings(emulator) == expected; }));
  });
}

TEST_F(TouchpadctlBesideTheWindow, ATouchpadSwitchedOnElsewhereIsFollowed) {
  WritableSettings off = kStored;
  off[0] = 0;
  session.StartEmulator(off);
  session.Run([&](MainPage& page) {
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return !page.PalmRejectionSlider->IsEnabled(); }));
    const auto run = RunToolBesideTheWindow(session.Emulator(), {"set", "touchpad", "on"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return page.PalmRejectionSlider->IsEnabled(); },
                                    MainPage::kReadEvery + std::chrono::seconds(1)));
    EXPECT_TRUE(gtk_test::PumpUntil(
        [&] { return dynamic_cast<platform::gtk::StatusBannerElement&>(*page.StatusBanner).Shown() == std::nullopt; }));
    EXPECT_EQ(e2e::StoredSettings(session.Emulator()), kStored);
  });
}

}  // namespace
