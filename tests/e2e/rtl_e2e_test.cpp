#include <gtest/gtest.h>

#include <cmath>

#include "app_session.h"
#include "gtk_session.h"
#include "smartarea/geometry.h"

// Runs with a right-to-left locale (LANG=he_IL.UTF-8): the page mirrors its
// reading order, while the pad keeps its physical left and right.
namespace {
using OrvaneTouchpad::MainPage;
using touchpad_emulator::WritableSettings;

// The right edge of the element's border box, in the ancestor's coordinates.
double RightEdgeIn(const platform::ui::UIElement& element, Gtk::Widget& ancestor) {
  graphene_rect_t bounds;
  EXPECT_TRUE(gtk_widget_compute_bounds(e2e::WidgetOf(element).gobj(), ancestor.gobj(), &bounds));
  return bounds.origin.x + bounds.size.width;
}

TEST(RightToLeftEndToEnd, MirrorsThePageButNotThePad) {
  gtk_test::StartGtk();
  e2e::AppSession session;
  session.StartEmulator(WritableSettings{1, 2, 2, 1, 1500, 1500, 500, 3000});
  session.Run([&](MainPage& page) {
    auto& root = e2e::WidgetOf(*page.LayoutRoot);
    EXPECT_EQ(page.LayoutRoot->GetFlowDirection(), platform::ui::FlowDirection::RightToLeft);
    // The markup's side margin, from the right.
    constexpr int kSideMargin = 6;
    EXPECT_EQ(RightEdgeIn(*page.HeaderText, root), root.get_width() - kSideMargin);
    EXPECT_EQ(RightEdgeIn(*page.PalmRejectionSlider, root), root.get_width() - kSideMargin);
    EXPECT_EQ(RightEdgeIn(*page.SmartAreaCanvas, root), root.get_width() - kSideMargin);

    // Left margin 500 of a 300-wide pad: the rectangle starts 15 from the pad's physical left.
    auto& rect = *page.SmartAreaRect;
    EXPECT_EQ(rect.CanvasLeft(), 15);
    EXPECT_EQ(rect.Width(), 195);
    ASSERT_TRUE(gtk_test::WaitForPaint(root));
    gtk_test::SaveScreenshot("e2e-page-rtl");

    // Dragging the visible left edge further left changes the left margin only.
    auto& canvas = e2e::WidgetOf(*page.SmartAreaCanvas);
    gtk_test::PointerDrag(gtk_test::ToScreen(canvas, 17, 90), gtk_test::ToScreen(canvas, 7, 90));
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return std::abs(rect.CanvasLeft() - 5) < 1e-3; })) << rect.CanvasLeft();
    EXPECT_NEAR(rect.CanvasLeft() + rect.Width(), 210, 1e-3);
    const auto margins = OrvaneTouchpad::MarginsFromSmartAreaRect(rect);
    EXPECT_EQ(margins.left, 166);
    EXPECT_TRUE(gtk_test::PumpUntil([&] {
      auto stored = e2e::StoredSettings(session.Emulator());
      return stored && (*stored)[6] == margins.left && (*stored)[7] == 3000;
    }));
  });
}

}  // namespace
