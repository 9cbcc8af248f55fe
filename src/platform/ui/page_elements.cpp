/*
 * Matches a markup's elements against the settings page's table and hands them to the page's
 * connector. ConnectMainPage gets each object from the caller's find, tests it with IsOfKind and
 * only then calls Connect.
 */
#include "platform/ui/page_elements.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "platform/ui/component_connector.h"
#include "platform/ui/elements.h"
#include "platform/ui/status_banner.h"

namespace platform::ui {
namespace {
template <class T>
bool Is(const ObjectPtr& element) {
  // A null element matches no kind, while a derived class also matches its base: a Canvas passes
  // as a Panel.
  return std::dynamic_pointer_cast<T>(element) != nullptr;
}
}  // namespace

bool IsOfKind(const ObjectPtr& element, ElementKind kind) {
  switch (kind) {
    case ElementKind::Panel:
      return Is<Panel>(element);
    case ElementKind::TextBlock:
      return Is<TextBlock>(element);
    case ElementKind::Slider:
      return Is<Slider>(element);
    case ElementKind::ToggleSwitch:
      return Is<ToggleSwitch>(element);
    case ElementKind::Button:
      return Is<Button>(element);
    case ElementKind::Canvas:
      return Is<Canvas>(element);
    case ElementKind::Rectangle:
      return Is<Rectangle>(element);
    case ElementKind::StatusBanner:
      return Is<StatusBanner>(element);
  }
  // Reached only for a value outside the enumerators, as each of them returns above.
  return false;
}

void ConnectMainPage(IComponentConnector& connector, const std::function<ObjectPtr(const PageElement&)>& find) {
  // All are found and checked before any is announced: a refused markup
  // leaves the page untouched.
  std::vector<std::pair<int32_t, ObjectPtr>> found;
  for (const auto& element : kMainPageElements) {
    auto object = find(element);
    const std::string name(element.name);
    // Null is tested before the kind, because IsOfKind would also refuse it and a missing element
    // would be reported as kInvalidCast.
    if (!object) ThrowFailure(failure::kOutOfBounds, "the page's markup lacks the element " + name);
    if (!IsOfKind(object, element.kind)) {
      ThrowFailure(failure::kInvalidCast, "the page's markup holds " + name + " as another kind of element");
    }
    found.emplace_back(element.connectionId, std::move(object));
  }
  // Only the checks are all or nothing: if Connect throws here, the elements before it stay
  // announced.
  for (auto& [id, object] : found) connector.Connect(id, object);
}

}  // namespace platform::ui
