// What assistive technology and the eye get from the page's markup in GTK:
// roles, names, descriptions and value texts, and the contrast of the theme
// colours the page uses, light and dark.
#include <gtest/gtest.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "backends/glib/glib_dispatcher.h"
#include "backends/gtk/accessible_description.h"
#include "backends/gtk/app_window.h"
#include "backends/gtk/gtk_markup_loader.h"
#include "backends/gtk/status_banner_element.h"
#include "backends/gtk/widget_element.h"
#include "element_backends.h"
#include "gtk_session.h"
#include "platform/ui/area_description.h"
#include "platform/ui/component_connector.h"
#include "platform/ui/page.h"

namespace {
using namespace platform;
using parity::RecordingPage;

GtkAccessible* Accessible(Gtk::Widget& widget) { return GTK_ACCESSIBLE(widget.gobj()); }

// Empty when the property holds `value`, else what it holds.
std::string PropertyMismatch(Gtk::Widget& widget, GtkAccessibleProperty property, const char* value) {
  char* message = gtk_test_accessible_check_property(Accessible(widget), property, value);
  std::string text = message ? message : "";
  g_free(message);
  return text;
}

class PageAccessibility : public ::testing::Test {
 protected:
  void SetUp() override {
    gtk_test::StartGtk();
    window = std::make_unique<Gtk::Window>();
    appWindow = std::make_shared<gtk::AppWindow>(*window, dispatcher);
    ui::SetCurrentWindow(appWindow);
    page = std::make_shared<RecordingPage>();
    loader.LoadComponent(page, ui::Uri("ms-appx:///MainPage.xaml"));
  }
  void TearDown() override {
    ui::SetCurrentWindow(nullptr);
    window->destroy();
  }
  Gtk::Widget& Widget(int32_t id) { return dynamic_cast<gtk::WidgetHolder&>(*page->connected.at(id)).GetWidget(); }
  template <class T>
  std::shared_ptr<T> Element(int32_t id) {
    return std::dynamic_pointer_cast<T>(page->connected.at(id));
  }

  std::shared_ptr<glib::GLibDispatcher> dispatcher = std::make_shared<glib::GLibDispatcher>([](std::exception_ptr) {});
  std::unique_ptr<Gtk::Window> window;
  std::shared_ptr<gtk::AppWindow> appWindow;
  gtk::GtkMarkupLoader loader{gtk_test::MarkupDir(), "orvane-touchpad"};
  std::shared_ptr<RecordingPage> page;
};

TEST_F(PageAccessibility, TheSmartAreaIsOneFocusableControlDescribedByItsArea) {
  auto& canvas = Widget(13);
  EXPECT_TRUE(gtk_test_accessible_has_role(Accessible(canvas), GTK_ACCESSIBLE_ROLE_GROUP));
  // Named apart from the switch, which its caption names "SmartArea".
  EXPECT_EQ(PropertyMismatch(canvas, GTK_ACCESSIBLE_PROPERTY_LABEL, "SmartArea on the pad"), "");
  EXPECT_TRUE(canvas.get_focusable());
  // The rectangle is drawing only, not a nameless object of its own.
  EXPECT_TRUE(gtk_test_accessible_has_role(Accessible(Widget(16)), GTK_ACCESSIBLE_ROLE_NONE));

  // The area, then the keys, for the focus to find; a key step while it has
  // the focus says the area alone.
  constexpr const char* kKeys =
      "Arrow keys move the area, Shift with them its right or bottom edge, Alt with them its left or top edge, Ctrl "
      "in small steps.";
  auto element = Element<ui::Canvas>(13);
  element->SetDescribedArea({15, 85, 15, 85});
  EXPECT_EQ(PropertyMismatch(canvas, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                             (std::string("from 15 % to 85 % across, from 15 % to 85 % down. ") + kKeys).c_str()),
            "");
  appWindow->SetContent(page);
  ASSERT_TRUE(gtk_test::ShowAndWait(*window));
  ASSERT_TRUE(canvas.grab_focus());
  element->SetDescribedArea({16, 86, 14.9, 84.9});  // after a key step
  EXPECT_EQ(PropertyMismatch(canvas, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                             "from 16 % to 86 % across, from 14.9 % to 84.9 % down"),
            "");
  ASSERT_TRUE(Widget(4).grab_focus());
  const std::string whole = std::string("from 16 % to 86 % across, from 14.9 % to 84.9 % down. ") + kKeys;
  EXPECT_TRUE(gtk_test::PumpUntil(
      [&] { return PropertyMismatch(canvas, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, whole.c_str()).empty(); }));
}

TEST(AreaDescription, PutsInRoundedNumbersWithTheLocalesSeparator) {
  const ui::AreaPercentages area{0, 71.04, 14.95, 100};
  EXPECT_EQ(ui::DescribeArea("{acrossFrom}-{acrossTo} {downFrom}-{downTo} {other}", area, ","), "0-71 15-100 {other}");
  EXPECT_EQ(ui::DescribeArea("{downFrom}", {0, 0, 14.94, 0}, ","), "14,9");
  EXPECT_EQ(ui::DescribeArea("{acrossFrom}", {std::nan(""), 0, 0, 0}, "."), "?");
}

TEST_F(PageAccessibility, EachSliderStepHasAValueText) {
  auto& palm = Widget(4);
  auto slider = Element<ui::Slider>(4);
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{1, "Level 1 of 5, lightest"}, {3, "Level 3 of 5"}, {5, "Level 5 of 5, strongest"}};
  const std::string help = "Ignores touches from a palm resting on the pad while you type.";
  for (auto [value, text] : cases) {
    slider->SetValue(value);
    EXPECT_EQ(PropertyMismatch(palm, GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, text), "") << value;
    // What Orca 43 speaks of a GTK 4.8 slider when the focus comes: the value
    // in words and the line under the caption, which the value must not push out.
    EXPECT_EQ(PropertyMismatch(palm, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, (std::string(text) + ". " + help).c_str()),
              "")
        << value;
  }
  Element<ui::Slider>(7)->SetValue(5);
  EXPECT_EQ(PropertyMismatch(Widget(7), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, "Level 5 of 5, highest"), "");
  EXPECT_EQ(PropertyMismatch(Widget(7), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                             "Level 5 of 5, highest. How light a touch the pad answers to."),
            "");

  // A change while it has the focus says the value alone: the help was heard.
  appWindow->SetContent(page);
  ASSERT_TRUE(gtk_test::ShowAndWait(*window));
  ASSERT_TRUE(palm.grab_focus());
  slider->SetValue(4);
  EXPECT_EQ(PropertyMismatch(palm, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, "Level 4 of 5"), "");
  // Whole again once the focus has gone, after Orca took the next widget.
  ASSERT_TRUE(Widget(7).grab_focus());
  const std::string whole = "Level 4 of 5. " + help;
  EXPECT_TRUE(gtk_test::PumpUntil(
      [&] { return PropertyMismatch(palm, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, whole.c_str()).empty(); }));
}

// Assistive technology reads the page in its widgets' order: the heading
// first, the pad's picture after the switch that turns it on. No widget
// tells it the toolkit's own name for its type.
TEST_F(PageAccessibility, TheTreeReadsInThePagesOrderWithoutInternalNames) {
  std::vector<std::string> order;
  for (auto* child = Widget(1).get_first_child(); child; child = child->get_next_sibling()) {
    order.push_back(child->get_buildable_id());
  }
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "HeaderText");
  auto at = [&](const char* id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
  EXPECT_LT(at("SmartAreaToggle"), at("PointerSurface"));
  EXPECT_LT(at("PointerSurface"), at("ResetDefaultsButton"));
  EXPECT_LT(at("ResetDefaultsButton"), at("SystemSettingsButton"));

  std::function<void(Gtk::Widget&)> check = [&](Gtk::Widget& widget) {
    const std::string name = gtk_widget_get_name(widget.gobj());
    EXPECT_TRUE(name.find("Gtk") == std::string::npos && name.find("gtkmm") == std::string::npos)
        << name << " (" << widget.get_buildable_id() << ")";
    for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) check(*child);
  };
  check(dynamic_cast<gtk::WidgetHolder&>(*page->Content()).GetWidget());
}

TEST_F(PageAccessibility, TheHeaderIsAHeadingAndTheLinksHaveTooltips) {
  EXPECT_TRUE(gtk_test_accessible_has_role(Accessible(Widget(3)), GTK_ACCESSIBLE_ROLE_HEADING));
  for (int32_t link : {11, 12}) {
    EXPECT_FALSE(Widget(link).get_tooltip_text().empty()) << link;
    EXPECT_TRUE(Widget(link).has_css_class("page-link")) << link;
  }
  EXPECT_TRUE(gtk_test_accessible_has_relation(Accessible(Widget(15)), GTK_ACCESSIBLE_RELATION_DESCRIBED_BY));
  // The switch has its line under the caption, as the sliders have.
  EXPECT_TRUE(gtk_test_accessible_has_relation(Accessible(Widget(9)), GTK_ACCESSIBLE_RELATION_DESCRIBED_BY));
}

TEST_F(PageAccessibility, TheDimmedPictureIsUnavailableAndTabPassesItBy) {
  auto& canvas = Widget(13);
  auto element = Element<ui::Canvas>(13);
  element->SetOpacity(0.4);
  EXPECT_FALSE(canvas.is_sensitive());
  EXPECT_FALSE(canvas.grab_focus());
  char* message = gtk_test_accessible_check_state(Accessible(canvas), GTK_ACCESSIBLE_STATE_DISABLED, TRUE);
  EXPECT_EQ(message, nullptr) << message;
  g_free(message);
  element->SetOpacity(1.0);
  EXPECT_TRUE(canvas.is_sensitive());
}

TEST_F(PageAccessibility, NewsIsSaidThroughTheFocusedControlWhichThenGetsItsOwnDescriptionBack) {
  appWindow->SetContent(page);
  ASSERT_TRUE(gtk_test::ShowAndWait(*window));
  auto& palm = Widget(4);
  ASSERT_TRUE(palm.grab_focus());
  Element<ui::Slider>(4)->SetValue(2);
  auto banner = Element<ui::StatusBanner>(20);
  banner->Show(ui::BannerMessage::WriteFailed, "");
  EXPECT_TRUE(palm.has_focus());
  EXPECT_TRUE(gtk::IsAnnouncing(palm));
  // After the focus that just came has been told.
  EXPECT_TRUE(gtk_test::PumpUntil([&] {
    return PropertyMismatch(palm, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                            "The touchpad did not take the change. The page shows what the touchpad holds.")
        .empty();
  }));
  // A value shown meanwhile waits for the news to end.
  Element<ui::Slider>(4)->SetValue(3);
  ASSERT_TRUE(gtk_test::PumpUntil([&] { return !gtk::IsAnnouncing(palm); }));
  EXPECT_EQ(PropertyMismatch(palm, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, "Level 3 of 5"), "");

  // What needs the user takes the focus to the banner; Tab goes on to its button.
  banner->Show(ui::BannerMessage::NotAnswering, "");
  auto& strip = *Widget(20).get_first_child();
  EXPECT_TRUE(strip.has_focus());
  auto& retry = dynamic_cast<gtk::StatusBannerElement&>(*banner).ActionButton();
  EXPECT_TRUE(window->child_focus(Gtk::DirectionType::TAB_FORWARD));
  EXPECT_TRUE(retry.has_focus());
  // Its going hands the focus back to the page, and leaves nothing in the
  // accessibility tree that could still be read.
  banner->Hide();
  EXPECT_FALSE(retry.has_focus());
  EXPECT_FALSE(strip.get_focusable());
  EXPECT_NE(window->get_focus(), nullptr);
  EXPECT_TRUE(gtk_test::PumpUntil([&] { return !Widget(20).get_visible(); }));
}

TEST_F(PageAccessibility, TheEndOfABiosLockIsSaidThroughTheFocusedControl) {
  appWindow->SetContent(page);
  ASSERT_TRUE(gtk_test::ShowAndWait(*window));
  auto& link = Widget(12);
  ASSERT_TRUE(link.grab_focus());
  auto banner = Element<ui::StatusBanner>(20);
  banner->Show(ui::BannerMessage::BiosLocked, "");
  ASSERT_TRUE(gtk_test::PumpUntil([&] { return !gtk::IsAnnouncing(link); }));
  banner->Hide();
  EXPECT_TRUE(gtk::IsAnnouncing(link));
  EXPECT_EQ(PropertyMismatch(link, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                             "The touchpad's settings are unlocked and can be changed here again."),
            "");
}

// GTK 4.8 drops the focus ring a while after the last key; a banner that
// comes meanwhile must not leave a keyboard user without it, and a focus the
// page moves on is shown where it lands.
TEST_F(PageAccessibility, TheFocusStaysVisibleThroughABannerAndWhereThePageMovesIt) {
  appWindow->SetContent(page);
  ASSERT_TRUE(gtk_test::ShowAndWait(*window));
  auto& palm = Widget(4);
  gtk_test::PointerMove(gtk_test::ToScreen(palm, 2, 2));
  ASSERT_TRUE(palm.grab_focus());
  gtk_test::PressKeys({"Right"});
  ASSERT_TRUE(gtk_test::PumpUntil([&] { return Element<ui::Slider>(4)->Value() == 2; }));
  ASSERT_TRUE(window->get_focus_visible());
  Element<ui::StatusBanner>(20)->Show(ui::BannerMessage::WriteFailed, "");
  // Longer than GTK waits before it hides the ring.
  EXPECT_FALSE(gtk_test::PumpUntil([&] { return !window->get_focus_visible(); }, std::chrono::seconds(4)));
  EXPECT_TRUE(palm.has_visible_focus());

  // After a click the ring goes as GTK decides; a focus the page moves is
  // shown again.
  gtk_test::PointerClick(gtk_test::ToScreen(Widget(3), 2, 2));
  window->set_focus_visible(false);
  Element<ui::Slider>(4)->SetIsEnabled(false);
  EXPECT_TRUE(Widget(7).has_focus());
  EXPECT_TRUE(window->get_focus_visible());
}

double Luminance(const Gdk::RGBA& c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.get_red()) + 0.7152 * channel(c.get_green()) + 0.0722 * channel(c.get_blue());
}

// A colour drawn over the background, as the eye sees it.
Gdk::RGBA Over(const Gdk::RGBA& fg, const Gdk::RGBA& bg) {
  const double a = fg.get_alpha();
  Gdk::RGBA out;
  out.set_rgba(fg.get_red() * a + bg.get_red() * (1 - a), fg.get_green() * a + bg.get_green() * (1 - a),
               fg.get_blue() * a + bg.get_blue() * (1 - a), 1);
  return out;
}

double Contrast(const Gdk::RGBA& fg, const Gdk::RGBA& bg) {
  const double a = Luminance(Over(fg, bg)), b = Luminance(bg);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// GTK 4.8 has no widget colour getter but the style context's.
Gdk::RGBA TextColor(Gtk::Widget& widget) { return widget.get_style_context()->get_color(); }

Gtk::Widget* FindByCssName(Gtk::Widget& widget, const char* name) {
  if (widget.get_css_name() == name) return &widget;
  for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) {
    if (auto* found = FindByCssName(*child, name)) return found;
  }
  return nullptr;
}

TEST_F(PageAccessibility, EveryTextTheEnabledPageShowsReadsAt45To1InTheLightAndTheDarkTheme) {
  appWindow->SetContent(page);
  ASSERT_TRUE(gtk_test::ShowAndWait(*window));
  auto settings = Gtk::Settings::get_default();
  for (bool dark : {false, true}) {
    settings->property_gtk_application_prefer_dark_theme() = dark;
    gtk_test::PumpPending();
    Gdk::RGBA background;
    ASSERT_TRUE(window->get_style_context()->lookup_color("theme_bg_color", background));
    std::map<std::string, Gdk::RGBA> texts = {
        {"header", TextColor(Widget(3))},         {"caption", TextColor(Widget(5))},
        {"reset caption", TextColor(Widget(14))}, {"link", TextColor(Widget(11))},
        {"other link", TextColor(Widget(12))},
    };
    // The lines under the captions are the root's own children.
    for (auto* child = Widget(1).get_first_child(); child; child = child->get_next_sibling()) {
      const std::string id = child->get_buildable_id();
      if (id.ends_with("Hint")) texts[id] = TextColor(*child);
    }
    if (auto* marks = FindByCssName(Widget(4), "marks")) texts["end labels"] = TextColor(*marks);
    EXPECT_EQ(texts.size(), 9u);
    for (const auto& [what, color] : texts) {
      EXPECT_GE(Contrast(color, background), 4.5) << what << (dark ? " (dark)" : " (light)");
    }
  }
  settings->property_gtk_application_prefer_dark_theme() = false;
}

}  // namespace
