// The window's edits beside the command-line tool's changes, a hung or slow
// driver, values the page cannot show, and where clicks and drags land: the
// real window, the real emulator and the real tool.
#include <gtest/gtest.h>
#include <gtkmm/range.h>

#include <chrono>
#include <future>
#include <random>
#include <string>

#include "app_session.h"
#include "backends/gtk/status_banner_element.h"
#include "device/touchpad_settings.h"
#include "gtk_session.h"
#include "tool_process.h"

namespace {
using OrvaneTouchpad::MainPage;
using OrvaneTouchpad::TouchpadSettings;
using platform::ui::BannerMessage;
using std::chrono::milliseconds;
using touchpad_emulator::WritableSettings;

// Stored settings: TPOnOff, Palm_Level, STV_Level, SmartArea_Enable, Up, Down, Left, Right.
constexpr WritableSettings kStored = {1, 2, 4, 1, 1500, 1500, 1500, 1500};

platform::gtk::StatusBannerElement& BannerOf(MainPage& page) {
  return dynamic_cast<platform::gtk::StatusBannerElement&>(*page.StatusBanner);
}

bool BannerSays(MainPage& page, std::optional<BannerMessage> message, milliseconds within = std::chrono::seconds(10)) {
  return gtk_test::PumpUntil([&] { return BannerOf(page).Shown() == message; }, within);
}

bool Control(linux_test::EmulatorProcess& emulator, const std::string& line) {
  return emulator.Control(line).rfind("ok", 0) == 0;
}

bool StoredAre(linux_test::EmulatorProcess& emulator, const std::function<bool(const WritableSettings&)>& test,
               milliseconds within = std::chrono::seconds(10)) {
  return gtk_test::PumpUntil(
      [&] {
        const auto stored = e2e::StoredSettings(emulator);
        return stored && test(*stored);
      },
      within);
}

// Runs the real tool on a thread of its own while the window answers its loop.
touchpadctl_test::ToolRun RunToolBesideTheWindow(const linux_test::EmulatorProcess& emulator,
                                                 const std::vector<std::string>& arguments) {
  auto run = std::async(std::launch::async, touchpadctl_test::RunTool, arguments,
                        touchpadctl_test::ToolEnvironment(emulator.DeviceDir()));
  EXPECT_TRUE(gtk_test::PumpUntil([&] { return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                  std::chrono::seconds(40)));
  return run.get();
}

// The screen point of the mark for `level` (1 to 5) on a slider: the knob's
// centre runs from half a knob in at one end to half a knob in at the other.
gtk_test::ScreenPoint Tick(const platform::ui::Slider& slider, int level) {
  auto& range = dynamic_cast<Gtk::Range&>(e2e::WidgetOf(slider));
  int start = 0, end = 0;
  range.get_slider_range(start, end);
  const auto trough = range.get_range_rect();
  const double knob = end - start;
  const double x = trough.get_x() + knob / 2 + (level - 1) * (trough.get_width() - knob) / 4.0;
  return gtk_test::ToScreen(range, x, trough.get_y() + trough.get_height() / 2.0);
}

class EditsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { gtk_test::StartGtk(); }
  e2e::AppSession session;
};

TEST_F(EditsEndToEnd, NoChangeOfTheToolsIsLostToAnEditMadeSoonAfter) {
  session.StartEmulator(kStored);
  session.Run([&](MainPage& page) {
    auto& emulator = session.Emulator();
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> delayMs(0, 2000), level(1, 5), top(0, 4000);
    auto& palm = e2e::WidgetOf(*page.PalmRejectionSlider);
    for (int round = 0; round < 20; ++round) {
      const int sensitivity = level(random), up = top(random);
      const auto delay = milliseconds(delayMs(random));
      const auto run = RunToolBesideTheWindow(
          emulator, {"set", "sensitivity", std::to_string(sensitivity), "smartarea-top", std::to_string(up)});
      ASSERT_EQ(run.exitStatus, 0) << run.err;
      // The user edits palm rejection some moment after the tool's change.
      const auto edit = std::chrono::steady_clock::now() + delay;
      gtk_test::PumpUntil([&] { return std::chrono::steady_clock::now() >= edit; }, delay + milliseconds(100));
      const int before = static_cast<int>(page.PalmRejectionSlider->Value());
      const int after = before < 5 ? before + 1 : before - 1;
      palm.grab_focus();
      gtk_test::PressKeys({after > before ? "Right" : "Left"});
      ASSERT_TRUE(StoredAre(emulator, [&](const WritableSettings& s) { return s[1] == after - 1; }))
          << "round " << round << ": the edit never reached the touchpad";
      const auto stored = *e2e::StoredSettings(emulator);
      EXPECT_EQ(stored[2], sensitivity - 1) << "round " << round << ", " << delay.count() << " ms";
      EXPECT_EQ(stored[4], up) << "round " << round << ", " << delay.count() << " ms";
    }
  });
}

TEST_F(EditsEndToEnd, AHungWriteSaysNotAnsweringAndShowsTheLastValueRead) {
  session.StartEmulator(kStored);
  session.Run([&](MainPage& page) {
    auto& emulator = session.Emulator();
    ASSERT_TRUE(Control(emulator, "hang set"));
    e2e::WidgetOf(*page.PalmRejectionSlider).grab_focus();
    gtk_test::PressKeys({"Left"});
    EXPECT_TRUE(BannerSays(page, BannerMessage::NotAnswering, MainPage::kNotAnsweringAfter + std::chrono::seconds(4)));
    // Once the write has timed out the slider shows what was read, and the
    // banner never says the touchpad holds what is shown.
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return page.PalmRejectionSlider->Value() == kStored[1] + 1; },
                                    std::chrono::seconds(40)));
    EXPECT_EQ(BannerOf(page).Shown(), BannerMessage::NotAnswering);
    EXPECT_EQ(e2e::StoredSettings(emulator)->at(1), kStored[1]);
    // Once the touchpad takes writes again, the next edit goes through and
    // the banner goes.
    ASSERT_TRUE(Control(emulator, "clear"));
    e2e::WidgetOf(*page.PalmRejectionSlider).grab_focus();
    gtk_test::PressKeys({"Left"});
    EXPECT_TRUE(StoredAre(emulator, [](const WritableSettings& s) { return s[1] == kStored[1] - 1; }));
    EXPECT_TRUE(BannerSays(page, std::nullopt));
  });
}

TEST_F(EditsEndToEnd, ASlowDriverRaisesNoBannerAndShowsNoMadeUpValues) {
  session.StartEmulator(kStored);
  ASSERT_TRUE(Control(session.Emulator(), "delay any 3000"));
  session.RunFromStart([&](MainPage& page) {
    bool notAnswering = false, madeUp = false;
    ASSERT_TRUE(gtk_test::PumpUntil(
        [&] {
          notAnswering = notAnswering || BannerOf(page).Shown() == BannerMessage::NotAnswering;
          if (!TouchpadSettings.PageReady) {
            madeUp = madeUp || page.PalmRejectionSlider->Opacity() != 0 || page.SmartAreaToggle->Opacity() != 0 ||
                     page.SmartAreaRect->GetVisibility() == platform::ui::Visibility::Visible;
          }
          return TouchpadSettings.PageReady && page.PalmRejectionSlider->Value() == kStored[1] + 1;
        },
        std::chrono::seconds(20)));
    EXPECT_FALSE(notAnswering);
    EXPECT_FALSE(madeUp);
  });
}

TEST_F(EditsEndToEnd, ALevelOutOfRangeIsShownAsSuchAndSurvivesAnEditOfAnotherControl) {
  WritableSettings stored = kStored;
  stored[1] = 9;
  session.StartEmulator(stored);
  session.Run([&](MainPage& page) {
    EXPECT_EQ(page.PalmRejectionSlider->Value(), 5);
    EXPECT_TRUE(BannerSays(page, BannerMessage::ValueOutOfRange));
    e2e::WidgetOf(*page.StvLevelSlider).grab_focus();
    gtk_test::PressKeys({"Left"});
    // Whatever the touchpad makes of the write, palm rejection stays 9.
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return BannerOf(page).Shown() != BannerMessage::ValueOutOfRange; }));
    EXPECT_TRUE(StoredAre(session.Emulator(), [](const WritableSettings& s) { return s[1] == 9; }));
    EXPECT_EQ(TouchpadSettings.Current.Palm_Level, 9);
  });
}

TEST_F(EditsEndToEnd, BannersEndInTheNewestState) {
  session.StartEmulator(kStored);
  session.Run([&](MainPage& page) {
    auto& emulator = session.Emulator();
    // A refused edit, then the touchpad switched off: off, with Turn on.
    ASSERT_TRUE(Control(emulator, "fail set EIO"));
    e2e::WidgetOf(*page.PalmRejectionSlider).grab_focus();
    gtk_test::PressKeys({"Left"});
    EXPECT_TRUE(BannerSays(page, BannerMessage::WriteFailed));
    ASSERT_TRUE(Control(emulator, "clear"));
    ASSERT_TRUE(Control(emulator, "touchpad off"));
    EXPECT_TRUE(BannerSays(page, BannerMessage::TouchpadOff, MainPage::kReadEvery + std::chrono::seconds(2)));
    EXPECT_TRUE(BannerOf(page).ActionButton().get_visible());

    // The same old failure does not hide a hang that comes later.
    ASSERT_TRUE(Control(emulator, "touchpad on"));
    ASSERT_TRUE(Control(emulator, "hang get"));
    EXPECT_TRUE(BannerSays(page, BannerMessage::NotAnswering,
                           MainPage::kReadEvery + MainPage::kNotAnsweringAfter + std::chrono::seconds(2)));
    ASSERT_TRUE(Control(emulator, "clear"));
  });
}

// Off until the marks' screen places come from the scale itself: the ones
// computed here from the trough and the knob do not land on the marks.
TEST_F(EditsEndToEnd, DISABLED_AClickOnEachTickGivesItsLevel) {
  session.StartEmulator(kStored);
  session.Run([&](MainPage& page) {
    for (int level : {4, 5, 1, 3, 2}) {
      gtk_test::PointerClick(Tick(*page.PalmRejectionSlider, level));
      EXPECT_TRUE(gtk_test::PumpUntil([&] { return page.PalmRejectionSlider->Value() == level; }))
          << "level " << level << ": shows " << page.PalmRejectionSlider->Value() << " after a click at "
          << Tick(*page.PalmRejectionSlider, level).x;
      EXPECT_TRUE(StoredAre(session.Emulator(), [&](const WritableSettings& s) { return s[1] == level - 1; }))
          << "level " << level;
    }
  });
}

TEST_F(EditsEndToEnd, DraggingTheLeftEdgeKeepsTheOtherMarginsExact) {
  // Margins no pixel stands for exactly.
  const WritableSettings stored = {1, 2, 4, 1, 2388, 611, 1003, 997};
  session.StartEmulator(stored);
  session.Run([&](MainPage& page) {
    auto& canvas = e2e::WidgetOf(*page.SmartAreaCanvas);
    for (int drag = 0; drag < 2; ++drag) {
      const double left = page.SmartAreaRect->CanvasLeft();
      const double y = page.SmartAreaRect->CanvasTop() + page.SmartAreaRect->Height() / 2;
      gtk_test::PointerDrag(gtk_test::ToScreen(canvas, left + 2, y), gtk_test::ToScreen(canvas, left + 12, y));
      const double moved = left + 10;
      ASSERT_TRUE(gtk_test::PumpUntil([&] { return page.SmartAreaRect->CanvasLeft() == moved; }));
      EXPECT_TRUE(StoredAre(session.Emulator(),
                            [&](const WritableSettings& s) {
                              return s[6] > stored[6] + drag * 100 && s[4] == stored[4] && s[5] == stored[5] &&
                                     s[7] == stored[7];
                            }))
          << "drag " << drag;
    }
  });
}

}  // namespace
