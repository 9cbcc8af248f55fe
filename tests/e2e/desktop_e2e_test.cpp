/*
 * Drives the application with simulated pointer input and checks both ends: what the page shows
 * and what the emulator has stored. Each test starts the emulator with chosen settings, then
 * passes Run a body that acts on the page. Effects arrive through the main loop, so the bodies
 * pump it until a condition holds instead of checking at once. Expected numbers are worked out
 * from the stored levels and margins.
 */
#include <gtest/gtest.h>
#include <gtkmm/range.h>
#include <gtkmm/switch.h>

#include <cmath>
#include <ostream>

#include "app_session.h"
#include "device/touchpad_settings.h"
#include "gtk_session.h"
#include "smartarea/geometry.h"

namespace {
using OrvaneTouchpad::MainPage;
using touchpad_emulator::WritableSettings;

// Stored settings: TPOnOff, Palm_Level, STV_Level, SmartArea_Enable, Up, Down, Left, Right.
constexpr WritableSettings kFactory = {1, 2, 2, 1, 1500, 1500, 1500, 1500};

// Reads the state file afresh on each try. A file that does not exist yet counts as not stored, so
// the wait simply goes on.
bool StoredAre(e2e::AppSession& session, const std::function<bool(const WritableSettings&)>& holds) {
  return gtk_test::PumpUntil([&] {
    auto stored = e2e::StoredSettings(session.Emulator());
    return stored && holds(*stored);
  });
}

// The knob's centre, where a user grabs the slider.
// Found by its CSS name, since the marks below the trough make the range's
// own rectangle taller than the knob.
gtk_test::ScreenPoint SliderKnob(const platform::ui::Slider& slider) {
  // A std::function rather than auto, so that the lambda can call itself by name while it searches
  // the children depth first.
  std::function<Gtk::Widget*(Gtk::Widget&)> find = [&](Gtk::Widget& widget) -> Gtk::Widget* {
    if (widget.get_css_name() == "slider") return &widget;
    for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) {
      if (auto* found = find(*child)) return found;
    }
    return nullptr;
  };
  auto& range = dynamic_cast<Gtk::Range&>(e2e::WidgetOf(slider));
  gtk_test::WaitForPaint(range);  // the knob is placed by the next layout
  Gtk::Widget* knob = find(range);
  if (!knob) return {};
  int start = 0, end = 0;
  range.get_slider_range(start, end);
  double x = 0, y = 0;
  // The horizontal centre comes from the range's own slider bounds, so only y is used from this
  // translation; x just has to be supplied.
  knob->translate_coordinates(range, 0, knob->get_height() / 2.0, x, y);
  return gtk_test::ToScreen(range, (start + end) / 2.0, y);
}

gtk_test::ScreenPoint OnCanvas(MainPage& page, double x, double y) {
  return gtk_test::ToScreen(e2e::WidgetOf(*page.SmartAreaCanvas), x, y);
}

gtk_test::ScreenPoint Offset(gtk_test::ScreenPoint p, int dx, int dy) { return {p.x + dx, p.y + dy}; }

// Placements are doubles computed by the geometry rules: equal to a thousandth.
struct Placement {
  double left, top, width, height;
  bool operator==(const Placement& o) const {
    // Lets a computed 74.9999 match 75 without hiding an error of a whole pixel.
    auto near = [](double a, double b) { return std::abs(a - b) < 1e-3; };
    return near(left, o.left) && near(top, o.top) && near(width, o.width) && near(height, o.height);
  }
};
std::ostream& operator<<(std::ostream& out, const Placement& p) {
  return out << p.left << "," << p.top << " " << p.width << "x" << p.height;
}
Placement PlacementOf(const platform::ui::UIElement& rect) {
  return {rect.CanvasLeft(), rect.CanvasTop(), rect.Width(), rect.Height()};
}

// GoogleTest builds a new fixture for each test, so each gets its own emulator and folder. The
// session member is constructed before SetUp starts GTK.
class DesktopEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { gtk_test::StartGtk(); }
  e2e::AppSession session;
};

TEST_F(DesktopEndToEnd, TheWindowShowsTheEmulatorsSettings) {
  session.StartEmulator(WritableSettings{1, 3, 7, 1, 500, 1500, 2500, 0});
  session.Run([&](MainPage& page) {
    // The slider shows the stored level plus one, so palm level 3 appears as 4.
    EXPECT_EQ(page.PalmRejectionSlider->Value(), 4);
    EXPECT_EQ(page.StvLevelSlider->Value(), 5);  // level 7 is beyond the range: the nearer end
    EXPECT_TRUE(dynamic_cast<Gtk::Switch&>(e2e::WidgetOf(*page.SmartAreaToggle)).get_active());
    // 300 x 180 canvas: left 2500 → 75, up 500 → 9, width (1 − 0.25) × 300, height (1 − 0.2) × 180.
    EXPECT_EQ(PlacementOf(*page.SmartAreaRect), (Placement{75, 9, 225, 144}));
    EXPECT_EQ(page.LayoutRoot->GetFlowDirection(), platform::ui::FlowDirection::LeftToRight);
    ASSERT_TRUE(gtk_test::WaitForPaint(e2e::WidgetOf(*page.LayoutRoot)));
    gtk_test::SaveScreenshot("e2e-page-ltr");
  });
}

// The window's first painted frame already shows what the touchpad holds,
// not a page still filling in.
TEST_F(DesktopEndToEnd, TheFirstFrameShowsTheSettings) {
  session.StartEmulator(WritableSettings{1, 3, 1, 1, 1500, 1500, 1500, 1500});
  // Lives on this stack frame while the callbacks write to it through a raw pointer, which works
  // because Run returns only after the application has quit.
  struct FirstFrame {
    bool painted = false;
    bool settingsShown = false;
  } first;
  // At the loop's first turn the window exists and has not painted yet.
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer data) -> gboolean {
        GList* windows = gtk_window_list_toplevels();
        // No window yet: stay queued and look again on the next turn.
        if (!windows) return G_SOURCE_CONTINUE;
        auto* window = GTK_WIDGET(windows->data);
        // Frees only the list; the windows in it still belong to GTK.
        g_list_free(windows);
        // Captures nothing, so it can turn into the plain function pointer that the realize signal
        // needs. The frame clock is reached through the window's surface, which exists only once
        // the window is realized.
        auto watch = [](GtkWidget* widget, gpointer data) {
          GdkFrameClock* clock = gdk_surface_get_frame_clock(gtk_native_get_surface(GTK_NATIVE(widget)));
          g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer data) {
                             auto* first = static_cast<FirstFrame*>(data);
                             // The signal fires after every frame, and later ones must not
                             // overwrite what the first one saw.
                             if (first->painted) return;
                             first->painted = true;
                             first->settingsShown = OrvaneTouchpad::TouchpadSettings.PageReady;
                           }),
                           data);
        };
        if (gtk_widget_get_realized(window)) {
          watch(window, data);
        } else {
          g_signal_connect(window, "realize", G_CALLBACK(+watch), data);
        }
        return G_SOURCE_REMOVE;
      },
      &first, nullptr);
  session.Run([&](MainPage& page) {
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return first.painted; }));
    EXPECT_TRUE(first.settingsShown) << "the first frame came before the settings";
    EXPECT_EQ(page.PalmRejectionSlider->Value(), 4);
  });
}

TEST_F(DesktopEndToEnd, MovingASliderStoresItsLevel) {
  session.StartEmulator(kFactory);
  session.Run([&](MainPage& page) {
    const auto knob = SliderKnob(*page.PalmRejectionSlider);
    gtk_test::PointerDrag(knob, Offset(knob, 80, 0));
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return page.PalmRejectionSlider->Value() > 3; }))
        << page.PalmRejectionSlider->Value() << " knob " << knob.x << "," << knob.y;
    // Undoes the slider's offset of one: a drag that ends at 5 must store level 4. The expected
    // level is taken from the slider because the distance in pixels does not fix it.
    const int expected = static_cast<int>(page.PalmRejectionSlider->Value()) - 1;
    EXPECT_TRUE(StoredAre(session, [&](const WritableSettings& s) { return s[1] == expected; }))
        << "stored palm level never became " << expected;
    EXPECT_EQ(e2e::StoredSettings(session.Emulator())->at(2), 2);  // STV untouched
  });
}

TEST_F(DesktopEndToEnd, DraggingAndResizingTheSmartAreaStoresItsMargins) {
  session.StartEmulator(kFactory);
  session.Run([&](MainPage& page) {
    auto& rect = *page.SmartAreaRect;
    // Margins are ten-thousandths of the canvas: 1500 gives 0.15 * 300 = 45 and 0.15 * 180 = 27,
    // leaving 210 x 126.
    ASSERT_EQ(PlacementOf(rect), (Placement{45, 27, 210, 126}));

    // Starts at the middle of the canvas, well away from the edge grips, so the drag moves the
    // rectangle without resizing it.
    gtk_test::PointerDrag(OnCanvas(page, 150, 90), OnCanvas(page, 170, 100));
    ASSERT_TRUE(gtk_test::PumpUntil([&] {
      return PlacementOf(rect) == Placement{65, 37, 210, 126};
    })) << PlacementOf(rect);
    auto moved = OrvaneTouchpad::MarginsFromSmartAreaRect(rect);
    EXPECT_TRUE(StoredAre(session, [&](const WritableSettings& s) {
      return s[4] == moved.up && s[5] == moved.down && s[6] == moved.left && s[7] == moved.right;
    }));
    // Fractions are cut off: up is 37 / 180 = 2055.5, down 17 / 180 = 944.4, left 65 / 300 =
    // 2166.7 and right 25 / 300 = 833.3 ten-thousandths.
    EXPECT_EQ(moved, (OrvaneTouchpad::SmartAreaMargins{2055, 944, 2166, 833}));

    // The right edge's grip lies within 5 pixels inside the rectangle.
    gtk_test::PointerDrag(OnCanvas(page, 65 + 210 - 2, 100), OnCanvas(page, 65 + 210 - 32, 100));
    ASSERT_TRUE(gtk_test::PumpUntil([&] {
      return PlacementOf(rect) == Placement{65, 37, 180, 126};
    })) << PlacementOf(rect);
    auto resized = OrvaneTouchpad::MarginsFromSmartAreaRect(rect);
    EXPECT_TRUE(StoredAre(session, [&](const WritableSettings& s) {
      return s[4] == resized.up && s[5] == resized.down && s[6] == resized.left && s[7] == resized.right;
    }));
    // The right edge moved from 275 to 245, leaving 55 of 300 pixels, or 1833.3 ten-thousandths.
    EXPECT_EQ(resized.right, 1833);
  });
}

TEST_F(DesktopEndToEnd, ResetRestoresTheFactorySettings) {
  // Every value except the first differs from kFactory, so a reset that skips one of them is
  // noticed.
  session.StartEmulator(WritableSettings{1, 9, 30, 0, 100, 200, 300, 400});
  session.Run([&](MainPage& page) {
    auto& reset = e2e::WidgetOf(*page.ResetDefaultsButton);
    // A click on an insensitive button does nothing, so wait until the page has enabled it.
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return reset.get_sensitive(); }));
    gtk_test::PointerClick(gtk_test::ToScreen(reset, reset.get_width() / 2.0, reset.get_height() / 2.0));
    EXPECT_TRUE(StoredAre(session, [](const WritableSettings& s) { return s == kFactory; }));
    EXPECT_EQ(page.PalmRejectionSlider->Value(), 3);
    EXPECT_EQ(PlacementOf(*page.SmartAreaRect), (Placement{45, 27, 210, 126}));
    // With the defaults back in place there is nothing left to reset, and the button must turn
    // insensitive again.
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return !reset.get_sensitive(); }));
  });
}

}  // namespace
