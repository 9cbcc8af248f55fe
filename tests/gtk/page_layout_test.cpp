// The page at any window size and in any theme, as the eye gets it: it
// scrolls in a small window and stands centred in a large one, a banner moves
// nothing, every control scrolls into view when focused, the labels stay inside
// the page, and every part of the pad's picture stands at 3:1 on screenshots.
// The same tests run at scale 1 and 2 and in German and Hebrew (CMake sets the
// environment).
#include <gdkmm/monitor.h>
#include <gdkmm/pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/label.h>
#include <gtkmm/revealer.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "backends/glib/glib_dispatcher.h"
#include "backends/gtk/app_window.h"
#include "backends/gtk/gtk_markup_loader.h"
#include "backends/gtk/pad_drawing.h"
#include "backends/gtk/status_banner_element.h"
#include "backends/gtk/widget_element.h"
#include "element_backends.h"
#include "gtk_session.h"
#include "platform/ui/page.h"

namespace {
using namespace platform;
using parity::RecordingPage;

struct Box {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.x << ", " << b.y << ", " << b.width << " x " << b.height << ")";
}

// Where `widget` lies in `in`'s coordinates.
Box BoundsIn(Gtk::Widget& widget, Gtk::Widget& in) {
  graphene_rect_t r;
  if (!gtk_widget_compute_bounds(widget.gobj(), in.gobj(), &r)) return {-1, -1, -1, -1};
  return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

int Scale() {
  const char* scale = std::getenv("GDK_SCALE");
  return scale ? std::atoi(scale) : 1;
}

class PageLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    gtk_test::StartGtk();
    window = std::make_unique<Gtk::Window>();
    appWindow = std::make_shared<gtk::AppWindow>(*window, dispatcher);
    ui::SetCurrentWindow(appWindow);
    page = std::make_shared<RecordingPage>();
    loader.LoadComponent(page, ui::Uri("ms-appx:///MainPage.xaml"));
    appWindow->SetContent(page);
  }
  void TearDown() override {
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = false;
    ui::SetCurrentWindow(nullptr);
    window->destroy();
  }
  Gtk::Widget& Widget(int32_t id) { return dynamic_cast<gtk::WidgetHolder&>(*page->connected.at(id)).GetWidget(); }
  gtk::StatusBannerElement& Banner() { return dynamic_cast<gtk::StatusBannerElement&>(*page->connected.at(20)); }
  Gtk::ScrolledWindow& Scroller() { return dynamic_cast<Gtk::ScrolledWindow&>(*window->get_child()); }
  // The page inside the scroller, banner and layout.
  Gtk::Widget& PageArea() { return *Widget(1).get_parent(); }

  // The controls and texts the user sees, by connection id.
  std::map<int32_t, Box> Placements() {
    std::map<int32_t, Box> boxes;
    for (int32_t id = 3; id <= 15; ++id) boxes[id] = BoundsIn(Widget(id), *window);
    return boxes;
  }

  std::shared_ptr<glib::GLibDispatcher> dispatcher = std::make_shared<glib::GLibDispatcher>([](std::exception_ptr) {});
  std::unique_ptr<Gtk::Window> window;
  std::shared_ptr<gtk::AppWindow> appWindow;
  gtk::GtkMarkupLoader loader{gtk_test::MarkupDir(), "orvane-touchpad"};
  std::shared_ptr<RecordingPage> page;
};

// The banner heads the page while it shows, in room of its own: the page
// moves down by the banner's height, and the window keeps its size.
// Without it nothing but the page's margin stands above the heading.
TEST_F(PageLayout, ABannerTakesOnlyItsOwnRoomAndLeavesTheWindowItsSize) {
  ASSERT_TRUE(gtk_test::ShowAndWait(*window));
  const auto before = Placements();
  EXPECT_LE(before.at(3).y, 16) << "the band above the heading";
  const int width = window->get_width(), height = window->get_height();
  auto& revealer = dynamic_cast<Gtk::Revealer&>(Banner().GetWidget());
  using ui::BannerMessage;
  for (auto message : {BannerMessage::LookingForTouchpad, BannerMessage::NoTouchpad, BannerMessage::Disconnected,
                       BannerMessage::ReadFailed, BannerMessage::WriteFailed, BannerMessage::CommandFailed,
                       BannerMessage::NotAnswering, BannerMessage::BiosLocked, BannerMessage::TouchpadOff,
                       BannerMessage::NoSettingsProgram, BannerMessage::CommandSent, BannerMessage::ResetDone,
                       BannerMessage::ResetDoneSwitchedOn}) {
    const char* detail = message == BannerMessage::ReadFailed ? "Input/output error" : "";
    Banner().Show(message, detail);
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return revealer.get_child_revealed(); }));
    const std::string what = gtk::BannerMessageText(message);
    // The slide ends with the banner at its full height.
    ASSERT_TRUE(gtk_test::PumpUntil([&] {
      return BoundsIn(revealer, *window).height == BoundsIn(*revealer.get_child(), *window).height;
    })) << what;
    gtk_test::PumpPending();
    const Box strip = BoundsIn(*revealer.get_child(), *window);
    const double moved = Placements().at(3).y - before.at(3).y;
    EXPECT_NEAR(moved, strip.height, 1.0) << what;
    // Below the heading a text may wrap anew, where a scroll bar came.
    for (const auto& [id, box] : Placements()) {
      EXPECT_GE(box.y, before.at(id).y + moved - 0.5) << what << ": element " << id;
    }
    EXPECT_EQ(window->get_width(), width) << what;
    EXPECT_EQ(window->get_height(), height) << what;
    EXPECT_LE(strip.y + strip.height, Placements().at(3).y) << what << ": it covers the heading";
  }
  Banner().Hide();
  ASSERT_TRUE(gtk_test::PumpUntil([&] { return !revealer.get_visible(); }));
  gtk_test::PumpPending();
  EXPECT_EQ(Placements(), before);
  EXPECT_EQ(window->get_width(), width);
  EXPECT_EQ(window->get_height(), height);
}

// Every text the user reads, with its own extent, in `in`'s coordinates.
void CollectLabels(Gtk::Widget& widget, std::vector<Gtk::Label*>& labels);
Box TextBounds(Gtk::Label& label, Gtk::Widget& in) {
  const Box box = BoundsIn(label, in);
  int offsetX = 0, offsetY = 0;
  gtk_label_get_layout_offsets(label.gobj(), &offsetX, &offsetY);
  Pango::Rectangle ink, logical;
  label.get_layout()->get_pixel_extents(ink, logical);
  return {box.x + offsetX + logical.get_x(), box.y + offsetY + logical.get_y(), double(logical.get_width()),
          double(logical.get_height())};
}

// At 360 pixels, a phone's width, the texts wrap: nothing needs scrolling
// sideways and no text runs past its label or the window.
TEST_F(PageLayout, At360PixelsTheTextsWrapAndThePageScrollsOnlyUpAndDown) {
  window->set_default_size(360, 300);
  ASSERT_TRUE(gtk_test::ShowAndWait(*window));
  Banner().Show(ui::BannerMessage::NoTouchpad, "");
  auto& revealer = dynamic_cast<Gtk::Revealer&>(Banner().GetWidget());
  ASSERT_TRUE(gtk_test::PumpUntil([&] { return revealer.get_child_revealed(); }));
  ASSERT_TRUE(gtk_test::PumpUntil([&] { return window->get_width() == 360 && window->get_height() == 300; }))
      << window->get_width() << " x " << window->get_height();
  gtk_test::PumpPending();
  auto vertical = Scroller().get_vadjustment();
  EXPECT_GT(vertical->get_upper(), vertical->get_page_size());
  EXPECT_EQ(Scroller().property_hscrollbar_policy().get_value(), Gtk::PolicyType::NEVER);
  const Box area = BoundsIn(PageArea(), Scroller());
  EXPECT_GE(area.x, 0) << area;
  EXPECT_LE(area.x + area.width, Scroller().get_width()) << area;

  std::vector<Gtk::Label*> labels;
  CollectLabels(PageArea(), labels);
  EXPECT_GE(labels.size(), 16u);
  for (auto* label : labels) {
    if (!label->is_drawable()) continue;  // the banner's hidden button
    const Box text = TextBounds(*label, *label);
    EXPECT_LE(text.x + text.width, label->get_width() + 0.5) << label->get_text() << " is cut off";
    const Box inPage = TextBounds(*label, Scroller());
    EXPECT_GE(inPage.x, 0) << label->get_text();
    EXPECT_LE(inPage.x + inPage.width, Scroller().get_width()) << label->get_text();
  }
  // The pad's picture whole in the width too.
  const Box pad = BoundsIn(Widget(13), Scroller());
  EXPECT_GE(pad.x, 0);
  EXPECT_LE(pad.x + pad.width, Scroller().get_width()) << pad;
}

// The window cannot be made so small that the page stops being usable: the
// width keeps the controls whole, the height a control below the banner.
TEST_F(PageLayout, TheWindowKeepsAUsableSize) {
  window->set_default_size(200, 100);
  ASSERT_TRUE(gtk_test::ShowAndWait(*window));
  gtk_test::PumpPending();
  EXPECT_GE(window->get_width(), 340);
  EXPECT_LE(window->get_width(), 360) << "a 360-pixel screen must still hold the window";
  EXPECT_GE(window->get_height(), 200);
}

TEST_F(PageLayout, ThePageStandsCentredInALargeWindow) {
  // As large as the screen allows: at scale 2 that is 640 x 512.
  ASSERT_TRUE(gtk_test::ShowAndWait(*window));
  Gdk::Rectangle screen;
  window->get_display()->get_monitor_at_surface(window->get_surface())->get_geometry(screen);
  const int large = screen.get_width();
  window->set_default_size(large, screen.get_height());
  ASSERT_TRUE(gtk_test::PumpUntil([&] { return window->get_width() == large; }));
  gtk_test::PumpPending();
  // Centred in the view beside the scroll bar, if the page is taller.
  auto& view = *Scroller().get_child();
  const Box area = BoundsIn(PageArea(), view);
  ASSERT_LT(area.width, large);
  EXPECT_NEAR(area.x, view.get_width() - area.x - area.width, 1.0) << area;
  EXPECT_EQ(area.y, 0);
}

TEST_F(PageLayout, EveryControlScrollsIntoViewWhenFocusedInAWindowThatFitsTheScreen) {
  ASSERT_TRUE(gtk_test::ShowAndWait(*window));
  auto monitor = window->get_display()->get_monitor_at_surface(window->get_surface());
  ASSERT_TRUE(monitor);
  Gdk::Rectangle screen;
  monitor->get_geometry(screen);
  EXPECT_LE(window->get_height(), screen.get_height());
  EXPECT_LE(window->get_width(), screen.get_width());
  // From the last to the first, so that each has to scroll back up.
  for (int32_t id : {15, 13, 12, 11, 9, 7, 4}) {
    ASSERT_TRUE(Widget(id).grab_focus()) << id;
    // The viewport glides to the focused control (an animation), so wait for
    // it to arrive rather than look after one frame.
    const auto inView = [&] {
      const Box box = BoundsIn(Widget(id), Scroller());
      return box.y >= 0 && box.y + box.height <= Scroller().get_height() && box.x >= 0 &&
             box.x + box.width <= Scroller().get_width();
    };
    gtk_test::PumpUntil(inView);
    ASSERT_TRUE(gtk_test::WaitForPaint(*window));
    const Box box = BoundsIn(Widget(id), Scroller());
    EXPECT_GE(box.y, 0) << id << " " << box;
    EXPECT_LE(box.y + box.height, Scroller().get_height()) << id << " " << box;
    EXPECT_GE(box.x, 0) << id << " " << box;
    EXPECT_LE(box.x + box.width, Scroller().get_width()) << id << " " << box;
  }
}

// Every label of the layout, the sliders' end labels too.
void CollectLabels(Gtk::Widget& widget, std::vector<Gtk::Label*>& labels) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget); label && label->get_visible() && !label->get_text().empty()) {
    labels.push_back(label);
  }
  for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) CollectLabels(*child, labels);
}

TEST_F(PageLayout, EveryLabelLiesInsideThePagesMargins) {
  ASSERT_TRUE(gtk_test::ShowAndWait(*window));
  std::vector<Gtk::Label*> labels;
  CollectLabels(Widget(1), labels);
  EXPECT_GE(labels.size(), 15u);
  const double width = PageArea().get_width();
  constexpr double kMargin = 8;
  for (auto* label : labels) {
    const Box box = BoundsIn(*label, PageArea());
    // The text's own extent, wherever it lies in the label.
    int offsetX = 0, offsetY = 0;
    gtk_label_get_layout_offsets(label->gobj(), &offsetX, &offsetY);
    Pango::Rectangle ink, logical;
    label->get_layout()->get_pixel_extents(ink, logical);
    const double left = box.x + offsetX + logical.get_x();
    const double right = left + logical.get_width();
    EXPECT_GE(left, kMargin) << label->get_text() << " " << box;
    EXPECT_LE(right, width - kMargin) << label->get_text() << " " << box;
  }
}

// One pixel of a screenshot, in the window's logical coordinates.
class Screenshot {
 public:
  Screenshot(const std::string& name, Gtk::Window& window)
      : pixbuf_(Gdk::Pixbuf::create_from_file(gtk_test::SaveScreenshot(name).string())) {
    const auto origin = gtk_test::ToScreen(window, 0, 0);
    origin_ = {origin.x, origin.y};
  }
  Gdk::RGBA At(Gtk::Widget& widget, double x, double y) const {
    double wx = 0, wy = 0;
    widget.translate_coordinates(*dynamic_cast<Gtk::Widget*>(widget.get_native()), x, y, wx, wy);
    const int scale = Scale();
    const int px = origin_.x + static_cast<int>(std::floor(wx * scale));
    const int py = origin_.y + static_cast<int>(std::floor(wy * scale));
    Gdk::RGBA color;
    if (px < 0 || py < 0 || px >= pixbuf_->get_width() || py >= pixbuf_->get_height()) {
      ADD_FAILURE() << "(" << x << ", " << y << ") lies off the screen";
      return color;
    }
    const guint8* p = pixbuf_->get_pixels() + py * pixbuf_->get_rowstride() + px * pixbuf_->get_n_channels();
    color.set_rgba(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, 1);
    return color;
  }

 private:
  Glib::RefPtr<Gdk::Pixbuf> pixbuf_;
  gtk_test::ScreenPoint origin_;
};

TEST_F(PageLayout, EveryPartOfThePadStandsAt3To1OnScreenshotsInTheLightAndTheDarkTheme) {
  ASSERT_TRUE(gtk_test::ShowAndWait(*window));
  auto& canvas = Widget(13);
  // The SmartArea at 15 % from each edge of the 300 x 180 pad.
  auto rect = std::dynamic_pointer_cast<ui::Rectangle>(page->connected.at(16));
  rect->SetCanvasLeft(45);
  rect->SetCanvasTop(27);
  rect->SetWidth(210);
  rect->SetHeight(126);
  const std::string scale = "scale" + std::to_string(Scale());
  // In view, also where the window is smaller than the page: the pad lies
  // near its foot.
  auto vertical = Scroller().get_vadjustment();
  vertical->set_value(vertical->get_upper());
  for (bool dark : {false, true}) {
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
    ASSERT_TRUE(gtk_test::WaitForPaint(*window));
    const std::string theme = dark ? "dark" : "light";
    const Screenshot shot("page-" + scale + "-" + theme, *window);
    const double middle = 70;  // across the pad's left part, beside the SmartArea
    struct Part {
      const char* what;
      Gdk::RGBA part, background;
    };
    const Part parts[] = {
        {"the pad's edge", shot.At(canvas, 0.5, middle), shot.At(canvas, -4, middle)},
        {"the buttons' line", shot.At(canvas, 150.5, 170), shot.At(canvas, 140, 170)},
        {"the SmartArea", shot.At(canvas, 100, middle), shot.At(canvas, 20, middle)},
    };
    for (const auto& [what, color, background] : parts) {
      EXPECT_GE(gtk::ContrastRatio(color, background), 3.0) << what << " (" << theme << ", " << scale << ")";
    }
  }
}

}  // namespace
