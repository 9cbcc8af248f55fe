/*
 * Loads the built page markup through the GTK loader and checks the result: the elements' kinds,
 * nesting, sizes and ranges, the refusal of bad markup or components, and the page and its banner
 * in use. Load() hands a fresh recording page to the loader, which announces elements to it by id.
 * The tests then look up an id and view the object through its ui interface with As, or as the GTK
 * widget behind it with WidgetOf. The fixture's window is also set as the current one, so SetUp
 * and TearDown must stay paired.
 */
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/revealer.h>
#include <gtkmm/window.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "backends/glib/glib_dispatcher.h"
#include "backends/gtk/app_window.h"
#include "backends/gtk/gtk_markup_loader.h"
#include "backends/gtk/markup_location.h"
#include "backends/gtk/status_banner_element.h"
#include "backends/gtk/widget_element.h"
#include "gtk_session.h"
#include "platform/failure.h"
#include "platform/ui/component_connector.h"
#include "platform/ui/page.h"
#include "platform/ui/page_elements.h"
#include "platform/ui/status_banner.h"

namespace {
using namespace platform;

// A page that only records what the loader announces.
class RecordingPage : public ui::Page, public ui::IComponentConnector {
 public:
  // A second element under the same id replaces the first, so the map's size counts distinct ids,
  // not calls.
  void Connect(int32_t id, ObjectPtr target) override { connected[id] = std::move(target); }
  std::map<int32_t, ObjectPtr> connected;
};

// Lacks IComponentConnector on purpose, for the test that expects the loader to refuse such a
// component.
class NoConnector : public Object {};

template <class T>
std::shared_ptr<T> As(const ObjectPtr& object) {
  // Gives null for an object of another kind as well as for a null object, so the tests check a
  // kind by comparing with nullptr.
  return std::dynamic_pointer_cast<T>(object);
}

// The object must not be null; one that holds no widget throws std::bad_cast, which fails the
// test.
Gtk::Widget& WidgetOf(const ObjectPtr& object) { return dynamic_cast<gtk::WidgetHolder&>(*object).GetWidget(); }

class MarkupLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTK has to be running before the first widget, here the window, is made.
    gtk_test::StartGtk();
    window = std::make_unique<Gtk::Window>();
    appWindow = std::make_shared<gtk::AppWindow>(*window, dispatcher);
    ui::SetCurrentWindow(appWindow);
  }
  void TearDown() override {
    // Cleared first, so that the current window never names one already destroyed.
    ui::SetCurrentWindow(nullptr);
    // GTK keeps its own reference to a toplevel window until it is destroyed, so dropping the
    // pointer alone would not close it.
    window->destroy();
  }

  std::shared_ptr<RecordingPage> Load() {
    auto page = std::make_shared<RecordingPage>();
    loader.LoadComponent(page, ui::Uri("ms-appx:///MainPage.xaml"));
    return page;
  }

  // The handler ignores the exception it is given, so an error that ends up there does not fail a
  // test by itself.
  std::shared_ptr<glib::GLibDispatcher> dispatcher = std::make_shared<glib::GLibDispatcher>([](std::exception_ptr) {});
  std::unique_ptr<Gtk::Window> window;
  // Built on a reference to the window above it; the member order lets this one go first.
  std::shared_ptr<gtk::AppWindow> appWindow;
  gtk::GtkMarkupLoader loader{gtk_test::MarkupDir(), "orvane-touchpad"};
};

TEST_F(MarkupLoaderTest, AnnouncesTheSixteenElementsAndTheBannerByIdWithTheirKinds) {
  auto page = Load();
  struct Expected {
    int32_t id;
    const char* name;
    // A plain function pointer, so the kind checks in the table must be lambdas without captures.
    bool (*isKind)(const ObjectPtr&);
  };
  auto panel = [](const ObjectPtr& o) { return As<ui::Panel>(o) != nullptr; };
  auto text = [](const ObjectPtr& o) { return As<ui::TextBlock>(o) != nullptr; };
  auto slider = [](const ObjectPtr& o) { return As<ui::Slider>(o) != nullptr; };
  auto button = [](const ObjectPtr& o) { return As<ui::Button>(o) != nullptr; };
  const Expected expected[] = {
      {1, "LayoutRoot", panel},
      {2, "PointerSurface", panel},
      {3, "HeaderText", text},
      {4, "PalmRejectionSlider", slider},
      {5, "PalmRejectionLabel", text},
      {6, "StvLevelLabel", text},
      {7, "StvLevelSlider", slider},
      {8, "SmartAreaLabel", text},
      {9, "SmartAreaToggle", [](const ObjectPtr& o) { return As<ui::ToggleSwitch>(o) != nullptr; }},
      {10, "LinksHeaderText", text},
      {11, "SystemSettingsButton", button},
      {12, "DeviceCommandButton", button},
      {13, "SmartAreaCanvas", [](const ObjectPtr& o) { return As<ui::Canvas>(o) != nullptr; }},
      {14, "ResetDefaultsLabel", text},
      {15, "ResetDefaultsButton", button},
      {16, "SmartAreaRect", [](const ObjectPtr& o) { return As<ui::Rectangle>(o) != nullptr; }},
      {20, "StatusBanner", [](const ObjectPtr& o) { return As<ui::StatusBanner>(o) != nullptr; }},
  };
  // Equal sizes, together with the lookup of each id below, mean that no unexpected id was
  // announced: 16 elements and the banner make 17.
  ASSERT_EQ(page->connected.size(), std::size(expected));
  for (const auto& e : expected) {
    // Has to stop the test here: operator[] would add a null entry for a missing id, and WidgetOf
    // would then dereference it.
    ASSERT_TRUE(page->connected.contains(e.id)) << e.name;
    EXPECT_TRUE(e.isKind(page->connected[e.id])) << e.name;
    // The buildable id is the id the element has in the markup, which ties the number to the name.
    EXPECT_EQ(WidgetOf(page->connected[e.id]).get_buildable_id(), e.name);
  }
}

TEST_F(MarkupLoaderTest, NestsRectangleInCanvasInSurfaceAndMakesTheRootThePageContent) {
  auto page = Load();
  auto& surface = WidgetOf(page->connected[2]);
  auto& canvas = WidgetOf(page->connected[13]);
  auto& rect = WidgetOf(page->connected[16]);
  // The rectangle must be a direct child of the canvas, while the canvas may lie at any depth
  // inside the surface.
  EXPECT_EQ(rect.get_parent(), &canvas);
  EXPECT_TRUE(canvas.is_ancestor(surface));
  // The banner lies over the layout, both in the markup's own root around them.
  auto& root = WidgetOf(page->Content());
  // Holds because the page was only loaded and not yet set as a window's content.
  EXPECT_EQ(root.get_parent(), nullptr);
  auto& layout = WidgetOf(page->connected[1]);
  auto& banner = WidgetOf(page->connected[20]);
  EXPECT_TRUE(layout.is_ancestor(root));
  EXPECT_EQ(banner.get_parent(), layout.get_parent());
}

TEST_F(MarkupLoaderTest, TheCanvasHasAFixedDeclaredSize) {
  auto canvas = As<ui::Canvas>(Load()->connected[13]);
  // The window is not shown in this test, so the size has to come from the declaration and not
  // from a layout.
  EXPECT_EQ(canvas->Width(), 300);
  EXPECT_EQ(canvas->Height(), 180);
}

TEST_F(MarkupLoaderTest, SlidersHoldTheFiveLevelsPlusOneAndStopAtTheirEnds) {
  auto page = Load();
  struct Case {
    double set, shown;
  };
  // Values inside 1 to 5 come back unchanged; 8 is held at 5, and 0 and -4 at 1.
  constexpr Case kCases[] = {{1, 1}, {3, 3}, {5, 5}, {8, 5}, {0, 1}, {-4, 1}};
  for (int32_t id : {4, 7}) {
    auto slider = As<ui::Slider>(page->connected[id]);
    for (auto [set, shown] : kCases) {
      slider->SetValue(set);
      EXPECT_EQ(slider->Value(), shown) << "slider " << id << " set " << set;
    }
  }
}

TEST_F(MarkupLoaderTest, RefusesOtherMarkupAndComponentsWithoutConnector) {
  auto page = std::make_shared<RecordingPage>();
  // In turn: a name with no markup, a path that climbs out of the folder, and a scheme other than
  // ms-appx.
  for (const char* uri : {"ms-appx:///Missing.xaml", "ms-appx:///../MainPage.xaml", "file:///MainPage.ui"}) {
    try {
      loader.LoadComponent(page, ui::Uri(uri));
      ADD_FAILURE() << uri;
    } catch (const FailureException& failure) {
      EXPECT_EQ(failure.Code(), failure::kOutOfBounds) << uri;
    }
  }
  try {
    // The address is the valid one here, so only the component can be the cause of the refusal.
    loader.LoadComponent(std::make_shared<NoConnector>(), ui::Uri("ms-appx:///MainPage.xaml"));
    ADD_FAILURE();
  } catch (const FailureException& failure) {
    EXPECT_EQ(failure.Code(), failure::kInvalidCast);
  }
}

// A markup that disagrees with the page's element table is refused whole,
// before the page is told of any element.
TEST_F(MarkupLoaderTest, RefusesAMarkupThatDisagreesWithTheElementTable) {
  const std::string original = [] {
    std::ifstream in(gtk_test::MarkupDir() / "MainPage.ui");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  // The markup with element ids renamed, each pair at once.
  auto renamed = [&](const std::vector<std::pair<std::string, std::string>>& renames) {
    std::vector<std::tuple<size_t, size_t, std::string>> edits;  // where, how long, by what
    // Places are looked up in the untouched original, so a swap of two names works: renaming one
    // after the other would find the freshly renamed id. The closing quote keeps a name from
    // matching a longer one that starts with it. Each name must occur in the markup.
    for (const auto& [from, to] : renames) edits.emplace_back(original.find("id=\"" + from + "\""), from.size(), to);
    std::sort(edits.rbegin(), edits.rend());  // the last first: earlier places stay put
    std::string text = original;
    // The 4 skips the characters id=" before the name. In the swap, PalmRejectionSlider (19
    // characters) becomes PalmRejectionLabel (18), which moves all later text by one; hence the
    // order from the back.
    for (const auto& [at, length, to] : edits) text.replace(at + 4, length, to);
    return text;
  };
  struct Case {
    const char* what;
    std::string markup;
    int32_t failure;
  };
  const Case cases[] = {
      {"an element missing", renamed({{"SmartAreaRect", "SomethingElse"}}), failure::kOutOfBounds},
      {"a label where the table has a slider",
       renamed({{"PalmRejectionSlider", "PalmRejectionLabel"}, {"PalmRejectionLabel", "PalmRejectionSlider"}}),
       failure::kInvalidCast},
      {"a slider over other levels",
       [&] {
         std::string text = original;
         // Only the first such limit is changed, so one wrong slider is enough for a refusal. If
         // the text is not found, replace throws and the test fails instead of loading unchanged
         // markup.
         const auto at = text.find("<property name=\"upper\">5</property>");
         text.replace(at, std::string("<property name=\"upper\">5</property>").size(),
                      "<property name=\"upper\">101</property>");
         return text;
       }(),
       failure::kInvalidArgument},
  };
  // The process id keeps test programs that run at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("orvane-markup-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  for (const auto& c : cases) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loader reads it; each case overwrites the last.
    std::ofstream(folder / "MainPage.ui") << c.markup;
    gtk::GtkMarkupLoader other{folder, "orvane-touchpad"};
    auto page = std::make_shared<RecordingPage>();
    try {
      other.LoadComponent(page, ui::Uri(std::string(ui::kMainPageUri)));
      ADD_FAILURE() << c.what;
    } catch (const FailureException& failure) {
      EXPECT_EQ(failure.Code(), c.failure) << c.what;
    }
    // Also catches a loader that connects the good elements first and only then meets the bad one.
    EXPECT_TRUE(page->connected.empty()) << c.what;
  }
  std::filesystem::remove_all(folder);
}

TEST(MarkupLocationTest, NamesOnlyApplicationMarkupInsideItsFolder) {
  struct Case {
    const char* uri;
    std::optional<std::string> name;
  };
  // Without its ending, "..xaml" leaves "." and ".xaml" leaves an empty name; neither is accepted.
  // A subfolder, another ending and another scheme are refused too.
  const Case cases[] = {
      {"ms-appx:///MainPage.xaml", "MainPage"}, {"ms-appx:///sub/Page.xaml", std::nullopt},
      {"ms-appx:///..xaml", std::nullopt},      {"ms-appx:///.xaml", std::nullopt},
      {"ms-appx:///Page.ui", std::nullopt},     {"ms-appdata:///MainPage.xaml", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(gtk::MarkupName(c.uri), c.name) << c.uri;
}

}  // namespace

namespace {
TEST_F(MarkupLoaderTest, ShowsThePageInTheWindowWithEveryElementInside) {
  auto page = Load();
  auto rect = As<ui::Rectangle>(page->connected[16]);
  // Leaves 30 free at the left and right of the 300 wide canvas and 18 above and below in its
  // height of 180, and gives the rectangle a width for the check in the loop.
  rect->SetCanvasLeft(30);
  rect->SetCanvasTop(18);
  rect->SetWidth(240);
  rect->SetHeight(144);
  appWindow->SetContent(page);
  ASSERT_TRUE(gtk_test::ShowAndWait(*window));
  for (auto& [id, element] : page->connected) {
    auto& widget = WidgetOf(element);
    double x = 0, y = 0;
    // Fails when the two widgets share no ancestor, so this shows that the element really hangs in
    // the window.
    EXPECT_TRUE(widget.translate_coordinates(*window, 0, 0, x, y)) << id;
    // The banner takes room only while it has something to say.
    if (id == ui::MainPageElementId("StatusBanner")) continue;
    EXPECT_GT(widget.get_width(), 0) << id;
  }
  // Without a painted frame the screenshot could catch an empty window. The picture is only saved,
  // not compared.
  ASSERT_TRUE(gtk_test::WaitForPaint(*window));
  gtk_test::SaveScreenshot("markup-page");
}
}  // namespace

namespace {
// The banner as a user and a screen reader meet it: revealed with its text
// as an alert's name, the one button only where it serves, hidden again.
TEST_F(MarkupLoaderTest, TheBannerShowsItsTextAsAnAlertAndOffersRetryOnlyWhereItServes) {
  auto page = Load();
  auto banner = As<ui::StatusBanner>(page->connected[20]);
  auto& revealer = dynamic_cast<Gtk::Revealer&>(WidgetOf(banner));
  Gtk::Widget* strip = revealer.get_child();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(strip->gobj())), GTK_ACCESSIBLE_ROLE_ALERT);
  // This is the state the revealer is heading for, not the end of its slide, so the test needs no
  // main loop and no visible window.
  EXPECT_FALSE(revealer.get_reveal_child());

  int clicks = 0;
  // Added once, before the loop, so the total at the end also shows that repeated Show calls do
  // not multiply the clicks.
  banner->ActionClick.Add([&] { ++clicks; });
  struct Case {
    ui::BannerMessage message;
    std::string detail;
    bool retry;
  };
  const Case cases[] = {{ui::BannerMessage::ReadFailed, "Input/output error", true},
                        {ui::BannerMessage::NotAnswering, "", true},
                        {ui::BannerMessage::Disconnected, "", false},
                        {ui::BannerMessage::WriteFailed, "Permission denied", false}};
  for (const auto& c : cases) {
    banner->Show(c.message, c.detail);
    EXPECT_TRUE(revealer.get_reveal_child());
    auto* label = dynamic_cast<Gtk::Label*>(strip->get_first_child());
    ASSERT_NE(label, nullptr);
    const std::string text = label->get_text();
    // Searching backwards from place 0 can only match at the start, so this says that the text
    // begins with the message; a detail may follow.
    EXPECT_EQ(text.rfind(gtk::BannerMessageText(c.message), 0), 0u) << text;
    if (!c.detail.empty()) {
      EXPECT_NE(text.find(c.detail), std::string::npos) << text;
    }
    // Returns null when the accessible name equals the text, otherwise a newly allocated
    // description that the caller frees; g_free accepts null.
    char* mismatch =
        gtk_test_accessible_check_property(GTK_ACCESSIBLE(strip->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, text.c_str());
    EXPECT_EQ(mismatch, nullptr) << (mismatch ? mismatch : "");
    g_free(mismatch);
    // Relies on the order inside the strip, label first and button next. The button exists for
    // each message and is merely hidden where a retry is not offered.
    auto* button = dynamic_cast<Gtk::Button*>(label->get_next_sibling());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->get_visible(), c.retry) << text;
    if (c.retry) g_signal_emit_by_name(button->gobj(), "clicked");
  }
  // One click each for ReadFailed and NotAnswering, the two cases with a retry.
  EXPECT_EQ(clicks, 2);
  banner->Hide();
  EXPECT_FALSE(revealer.get_reveal_child());
}
}  // namespace
