/*
 * Builds the settings page's elements in code and hands them to the page's connector.
 * LoadComponent creates fresh elements with fixed bounds, clears the journal, indexes the elements
 * by name and lets ConnectMainPage look them up in that index. The order matters: clearing must
 * follow the building, whose setters write to the journal, and come before content and connections
 * are set, so that changes made by the page's code are kept.
 */
#include "testing/headless/ui/main_page_markup.h"

#include <functional>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "platform/ui/component_connector.h"
#include "platform/ui/page.h"
#include "platform/ui/page_elements.h"
#include "protocol/touchpad_values.h"
#include "testing/headless/ui/elements.h"

namespace platform::headless {
namespace {
// As the desktop markup: the touchpad's levels, shown as level + 1.
constexpr double kSliderMinimum = touchpad_protocol::kLowestShownLevel;
constexpr double kSliderMaximum = touchpad_protocol::kHighestShownLevel;

template <class T, class... Extra>
std::shared_ptr<T> Make(const char* name, const std::shared_ptr<Journal>& journal, ElementBounds bounds,
                        Extra... extra) {
  // Extra arguments, such as a slider's range, follow the name and journal into the constructor.
  auto element = std::make_shared<T>(name, journal, extra...);
  // Pointer hits are tested against bounds, while code reads the margin: {{10, 20}, 300, 30} gives
  // the margin 10,20,0,0. The size goes into bounds alone, so Width and Height stay 0 unless set
  // separately, as for the canvas below.
  element->bounds = bounds;
  // Placed as the desktop markup places its elements: by the top and the
  // side margin in the page.
  element->SetMargin({bounds.origin.x, bounds.origin.y, 0, 0});
  return element;
}

// Window layout: captions and controls above, the pad's picture below them
// inside the pointer surface.
std::vector<ObjectPtr> BuildElements(const std::shared_ptr<Journal>& j) {
  auto canvas = Make<HeadlessCanvas>("SmartAreaCanvas", j, {{20, 310}, 400, 200});
  // Declared size, read by the page.
  canvas->HeadlessCanvas::SetWidth(400);
  canvas->HeadlessCanvas::SetHeight(200);
  // LayoutRoot must stay first, because LoadComponent takes the front element as the page's
  // content.
  return {
      Make<HeadlessPanel>("LayoutRoot", j, {{0, 0}, 600, 700}),
      Make<HeadlessPanel>("PointerSurface", j, {{0, 300}, 600, 260}),
      Make<HeadlessTextBlock>("HeaderText", j, {{10, 20}, 300, 30}),
      Make<HeadlessSlider>("PalmRejectionSlider", j, {{10, 120}, 300, 30}, kSliderMinimum, kSliderMaximum),
      Make<HeadlessTextBlock>("PalmRejectionLabel", j, {{10, 80}, 300, 30}),
      Make<HeadlessTextBlock>("StvLevelLabel", j, {{10, 170}, 300, 30}),
      Make<HeadlessSlider>("StvLevelSlider", j, {{10, 210}, 300, 30}, kSliderMinimum, kSliderMaximum),
      Make<HeadlessTextBlock>("SmartAreaLabel", j, {{10, 260}, 300, 30}),
      Make<HeadlessToggleSwitch>("SmartAreaToggle", j, {{440, 300}, 100, 30}),
      Make<HeadlessTextBlock>("LinksHeaderText", j, {{10, 570}, 300, 20}),
      Make<HeadlessButton>("SystemSettingsButton", j, {{10, 600}, 300, 30}),
      Make<HeadlessButton>("DeviceCommandButton", j, {{10, 640}, 300, 30}),
      canvas,
      Make<HeadlessTextBlock>("ResetDefaultsLabel", j, {{440, 430}, 150, 30}),
      Make<HeadlessButton>("ResetDefaultsButton", j, {{440, 460}, 150, 30}),
      Make<HeadlessRectangle>("SmartAreaRect", j, {{20, 310}, 0, 0}),
  };
}

// The reference cast throws std::bad_cast for an element that is not Placed, so whatever
// BuildElements returns must derive from it.
std::string NameOf(const ObjectPtr& element) { return dynamic_cast<const Placed&>(*element).Name(); }
}  // namespace

void MainPageMarkup::LoadComponent(const ObjectPtr& component, const ui::Uri& uri) {
  // Both checks come before any state changes, so a refused load leaves the elements, the journal
  // and the load count as they were.
  if (uri.AbsoluteUri() != ui::kMainPageUri) ThrowFailure(failure::kOutOfBounds, "no markup at " + uri.AbsoluteUri());
  auto connector = std::dynamic_pointer_cast<ui::IComponentConnector>(component);
  if (!connector) ThrowFailure(failure::kInvalidCast, "the component takes no connections");
  ++loads_;
  auto elements = BuildElements(journal_);
  // The status banner: a strip above everything.
  auto banner = Make<HeadlessStatusBanner>("StatusBanner", journal_, {{0, 0}, 600, 40});
  // The markup's own values are not code's doing.
  journal_->Clear();
  elements_.clear();
  for (const auto& element : elements) elements_[NameOf(element)] = element;
  // A component that is not a Page still gets its connections, just no content.
  if (auto page = std::dynamic_pointer_cast<ui::Page>(component)) {
    page->SetContent(std::dynamic_pointer_cast<ui::UIElement>(elements.front()));
  }
  // The banner is not in the list from BuildElements, so it is added by hand, before the lookup
  // below can ask for it.
  elements_["StatusBanner"] = banner;
  ui::ConnectMainPage(*connector, [this](const ui::PageElement& element) -> ObjectPtr {
    // Using find keeps unknown names out of the map; operator[] would add an empty entry for each.
    auto found = elements_.find(std::string(element.name));
    return found == elements_.end() ? nullptr : found->second;
  });
}

}  // namespace platform::headless
