// The page's element table as the markup loaders apply it: every element
// found and of its kind, or the markup refused before the page hears of it.
#include "platform/ui/page_elements.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/ui/component_connector.h"
#include "testing/headless/ui/elements.h"

namespace {
using namespace platform;
using namespace platform::headless;

// Stands in for the page. It keeps the ids in the order Connect is called and ignores the objects,
// so an empty list means the page was told of no element.
class RecordingConnector : public ui::IComponentConnector {
 public:
  void Connect(int32_t id, ObjectPtr) override { connected.push_back(id); }
  std::vector<int32_t> connected;
};

// A headless element of each kind, named as the table names it.
std::map<std::string, ObjectPtr> AgreeingMarkup() {
  auto journal = std::make_shared<Journal>();
  std::map<std::string, ObjectPtr> markup;
  // The markup is built from the table itself, so an element added there is covered here too, as
  // long as its kind has a case below.
  for (const auto& element : ui::kMainPageElements) {
    const std::string name(element.name);
    ObjectPtr made;
    // A kind without a case would leave `made` null, and the markup would then hold a null object
    // under that name.
    switch (element.kind) {
      case ui::ElementKind::Panel:
        made = std::make_shared<HeadlessPanel>(name, journal);
        break;
      case ui::ElementKind::TextBlock:
        made = std::make_shared<HeadlessTextBlock>(name, journal);
        break;
      case ui::ElementKind::Slider:
        made = std::make_shared<HeadlessSlider>(name, journal, 1.0, 5.0);
        break;
      case ui::ElementKind::ToggleSwitch:
        made = std::make_shared<HeadlessToggleSwitch>(name, journal);
        break;
      case ui::ElementKind::Button:
        made = std::make_shared<HeadlessButton>(name, journal);
        break;
      case ui::ElementKind::Canvas:
        made = std::make_shared<HeadlessCanvas>(name, journal);
        break;
      case ui::ElementKind::Rectangle:
        made = std::make_shared<HeadlessRectangle>(name, journal);
        break;
      case ui::ElementKind::StatusBanner:
        made = std::make_shared<HeadlessStatusBanner>(name, journal);
        break;
    }
    markup[name] = made;
  }
  return markup;
}

// Runs the real connecting step with the map as its lookup and turns the outcome into a number: 0
// when it returns, the failure's code when it throws. A name absent from the map yields null,
// which is how a missing element reaches ConnectMainPage.
int32_t Connect(const std::map<std::string, ObjectPtr>& markup, RecordingConnector& connector) {
  try {
    ui::ConnectMainPage(connector, [&](const ui::PageElement& element) -> ObjectPtr {
      auto found = markup.find(std::string(element.name));
      return found == markup.end() ? nullptr : found->second;
    });
    return 0;
  } catch (const FailureException& failure) {
    return failure.Code();
  }
}

TEST(PageElements, AnAgreeingMarkupIsConnectedInTheTablesOrder) {
  RecordingConnector connector;
  ASSERT_EQ(Connect(AgreeingMarkup(), connector), 0);
  // The expected ids come from the table in its own order, so the comparison catches a skipped,
  // repeated or reordered element.
  std::vector<int32_t> ids;
  for (const auto& element : ui::kMainPageElements) ids.push_back(element.connectionId);
  EXPECT_EQ(connector.connected, ids);
}

TEST(PageElements, AMarkupThatDisagreesIsRefusedBeforeAnyElementIsConnected) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the changes capture nothing; each generic lambda
    // converts to this type.
    void (*change)(std::map<std::string, ObjectPtr>& markup);
    int32_t failure;
  };
  // The two codes tell the faults apart: no object under the name gives kOutOfBounds, an object of
  // the wrong kind gives kInvalidCast.
  const Case cases[] = {
      {"an element missing", [](auto& markup) { markup.erase("SmartAreaRect"); }, failure::kOutOfBounds},
      {"a label where a slider belongs", [](auto& markup) { markup["StvLevelSlider"] = markup["StvLevelLabel"]; },
       failure::kInvalidCast},
      {"the banner missing", [](auto& markup) { markup.erase("StatusBanner"); }, failure::kOutOfBounds},
  };
  for (const auto& c : cases) {
    // Markup and connector are made anew for each case, so one change cannot carry over into the
    // next.
    auto markup = AgreeingMarkup();
    c.change(markup);
    RecordingConnector connector;
    EXPECT_EQ(Connect(markup, connector), c.failure) << c.what;
    // The code alone would not show when the refusal came. An empty list shows that no element was
    // connected before the fault was found, so the page is not left half connected.
    EXPECT_TRUE(connector.connected.empty()) << c.what;
  }
}

}  // namespace
