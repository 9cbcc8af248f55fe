// The page by keyboard alone, with real key presses (xdotool) against the
// real emulator.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <string>

#include "app_session.h"
#include "device/touchpad_settings.h"
#include "gtk_session.h"

namespace {
using OrvaneTouchpad::MainPage;
using touchpad_emulator::WritableSettings;

// TPOnOff, Palm_Level, STV_Level, SmartArea_Enable, Up, Down, Left, Right.
constexpr WritableSettings kFactory = {1, 2, 2, 1, 1500, 1500, 1500, 1500};

class KeyboardEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { gtk_test::StartGtk(); }

  // The emulator's count of answered requests, from its status line.
  long Requests() {
    const std::string status = session.Emulator().Control("status");
    const auto at = status.find("requests ");
    return at == std::string::npos ? -1 : std::stol(status.substr(at + 9));
  }

  bool StoredAre(const WritableSettings& expected) {
    return gtk_test::PumpUntil([&] { return e2e::StoredSettings(session.Emulator()) == expected; });
  }

  // The pointer over the window's header, so that X sends the keys to it.
  static void PointAtWindow(MainPage& page) {
    gtk_test::PointerMove(gtk_test::ToScreen(e2e::WidgetOf(*page.HeaderText), 5, 5));
  }

  // Tabs from wherever the focus is until `widget` has it; false after 12.
  // Each Tab is waited for, so none lands after the focus arrived.
  static bool TabTo(Gtk::Widget& widget) {
    auto& window = dynamic_cast<Gtk::Window&>(*widget.get_root());
    for (int i = 0; i < 12 && !widget.has_focus(); ++i) {
      Gtk::Widget* before = window.get_focus();
      gtk_test::PressKeys({"Tab"});
      if (!gtk_test::PumpUntil([&] { return window.get_focus() != before; }, std::chrono::seconds(2))) return false;
    }
    return widget.has_focus();
  }

  // Waits until the start-up requests (feature bits, settings, defaults) are
  // all answered, so that the request count moves only for the keys.
  void WaitForStartUp() {
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return Requests() >= 3; }));
  }

  // A key that changes the SmartArea: the settings it leads to are stored
  // and the emulator answered exactly one more request, the write.
  void ExpectOneWrite(const std::string& key, const WritableSettings& stored) {
    const long before = Requests();
    gtk_test::PressKeys({key});
    EXPECT_TRUE(StoredAre(stored)) << key;
    EXPECT_EQ(Requests(), before + 1) << key;
  }

  e2e::AppSession session;
};

TEST_F(KeyboardEndToEnd, TabReachesThePadAndEachKeyStoresOneStep) {
  session.StartEmulator(kFactory);
  session.Run([&](MainPage& page) {
    WaitForStartUp();
    PointAtWindow(page);
    auto& canvas = e2e::WidgetOf(*page.SmartAreaCanvas);
    ASSERT_TRUE(TabTo(canvas));
    ExpectOneWrite("Right", {1, 2, 2, 1, 1500, 1500, 1600, 1400});
    ExpectOneWrite("shift+Down", {1, 2, 2, 1, 1500, 1400, 1600, 1400});
    ExpectOneWrite("alt+shift+Left", {1, 2, 2, 1, 1500, 1400, 1500, 1400});
    // The second way to the left and top edges, for window managers that
    // take Alt+Shift+arrows.
    ExpectOneWrite("alt+Right", {1, 2, 2, 1, 1500, 1400, 1600, 1400});
    ExpectOneWrite("alt+Up", {1, 2, 2, 1, 1400, 1400, 1600, 1400});
    ExpectOneWrite("alt+Down", {1, 2, 2, 1, 1500, 1400, 1600, 1400});
    ExpectOneWrite("alt+Left", {1, 2, 2, 1, 1500, 1400, 1500, 1400});
    ExpectOneWrite("ctrl+Up", {1, 2, 2, 1, 1490, 1410, 1500, 1400});
    ExpectOneWrite("End", {1, 2, 2, 1, 1490, 1410, 2900, 0});
    EXPECT_TRUE(canvas.has_focus());  // no arrow moved the focus away
    EXPECT_DOUBLE_EQ(page.SmartAreaRect->CanvasLeft(), 0.29 * 300);
  });
}

TEST_F(KeyboardEndToEnd, KeysStopAtTheSidesAndTheMinimumSize) {
  // At the top side and as narrow as allowed.
  session.StartEmulator(WritableSettings{1, 2, 2, 1, 0, 1500, 4500, 4500});
  session.Run([&](MainPage& page) {
    WaitForStartUp();
    PointAtWindow(page);
    ASSERT_TRUE(e2e::WidgetOf(*page.SmartAreaCanvas).grab_focus());
    const long before = Requests();
    gtk_test::PressKeys({"Up", "shift+Left", "alt+shift+Right", "Down"});
    // Only the last press changed anything, and only it was written.
    EXPECT_TRUE(StoredAre({1, 2, 2, 1, 100, 1400, 4500, 4500}));
    EXPECT_EQ(Requests(), before + 1);
  });
}

TEST_F(KeyboardEndToEnd, AfterResetTheFocusMovesOnToTheNextControl) {
  session.StartEmulator(WritableSettings{1, 4, 0, 1, 100, 200, 300, 400});
  session.Run([&](MainPage& page) {
    auto& reset = e2e::WidgetOf(*page.ResetDefaultsButton);
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return reset.get_sensitive(); }));
    PointAtWindow(page);
    ASSERT_TRUE(reset.grab_focus());
    gtk_test::PressKeys({"Return"});
    EXPECT_TRUE(StoredAre(kFactory));
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return !reset.get_sensitive(); }));
    auto* window = dynamic_cast<Gtk::Window*>(reset.get_root());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->get_focus(), &e2e::WidgetOf(*page.SystemSettingsButton));
  });
}

// The focus starts on the first setting once the page is usable, Tab goes
// in reading order, and an unplug leaves it on something usable.
TEST_F(KeyboardEndToEnd, TheFocusStartsOnTheFirstSettingAndTabFollowsTheReadingOrder) {
  session.StartEmulator(WritableSettings{1, 4, 0, 1, 100, 200, 300, 400});  // Reset usable
  session.Run([&](MainPage& page) {
    auto& reset = e2e::WidgetOf(*page.ResetDefaultsButton);
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return reset.get_sensitive(); }));
    auto& palm = e2e::WidgetOf(*page.PalmRejectionSlider);
    auto* window = dynamic_cast<Gtk::Window*>(palm.get_root());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return palm.has_focus(); }));
    PointAtWindow(page);
    ASSERT_TRUE(palm.grab_focus());
    const std::pair<const char*, Gtk::Widget*> order[] = {
        {"sensitivity", &e2e::WidgetOf(*page.StvLevelSlider)},
        {"SmartArea switch", &e2e::WidgetOf(*page.SmartAreaToggle)},
        {"picture", &e2e::WidgetOf(*page.SmartAreaCanvas)},
        {"Reset", &reset},
        {"system settings", &e2e::WidgetOf(*page.SystemSettingsButton)},
        {"device command", &e2e::WidgetOf(*page.DeviceCommandButton)},
    };
    for (const auto& [name, widget] : order) {
      Gtk::Widget* before = window->get_focus();
      gtk_test::PressKeys({"Tab"});
      ASSERT_TRUE(gtk_test::PumpUntil([&] { return window->get_focus() != before; }, std::chrono::seconds(2))) << name;
      EXPECT_EQ(window->get_focus(), widget) << "Tab did not reach " << name;
    }
    ASSERT_TRUE(reset.grab_focus());
    gtk_test::PressKeys({"shift+Tab"});
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return e2e::WidgetOf(*page.SmartAreaCanvas).has_focus(); }))
        << "Shift+Tab from Reset did not go back to the picture";

    ASSERT_TRUE(palm.grab_focus());
    ASSERT_EQ(session.Emulator().Control("unplug").rfind("ok", 0), 0u);
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return !palm.get_sensitive(); }));
    // Nothing on the page is usable then but the banner, which says why.
    auto& banner = e2e::WidgetOf(*page.StatusBanner);
    EXPECT_TRUE(gtk_test::PumpUntil([&] {
      Gtk::Widget* focus = window->get_focus();
      return focus && focus->is_ancestor(banner) && focus->is_drawable();
    })) << "the focus after an unplug is on "
        << (window->get_focus() ? G_OBJECT_TYPE_NAME(window->get_focus()->gobj()) : "nothing");
  });
}

TEST_F(KeyboardEndToEnd, CtrlWClosesTheWindow) {
  session.StartEmulator(kFactory);
  session.Run([&](MainPage& page) {
    auto* window = dynamic_cast<Gtk::Window*>(e2e::WidgetOf(*page.LayoutRoot).get_root());
    ASSERT_NE(window, nullptr);
    PointAtWindow(page);
    gtk_test::PressKeys({"ctrl+w"});
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return !window->get_visible(); }));
  });
}

TEST_F(KeyboardEndToEnd, CtrlQQuitsTheApplication) {
  session.StartEmulator(kFactory);
  session.Run([&](MainPage& page) {
    // The test ends the application itself afterwards, so the quit action
    // being run is what shows the shortcut works.
    GAction* quit = g_action_map_lookup_action(G_ACTION_MAP(g_application_get_default()), "quit");
    ASSERT_NE(quit, nullptr);
    bool activated = false;
    const gulong handler = g_signal_connect(
        quit, "activate",
        G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer flag) { *static_cast<bool*>(flag) = true; }), &activated);
    PointAtWindow(page);
    gtk_test::PressKeys({"ctrl+q"});
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return activated; }));
    g_signal_handler_disconnect(quit, handler);
  });
}

}  // namespace
