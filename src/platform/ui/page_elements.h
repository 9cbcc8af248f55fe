#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/object.h"

namespace platform::ui {

class IComponentConnector;

// The settings page's markup, as the page loads it.
inline constexpr std::string_view kMainPageUri = "ms-appx:///MainPage.xaml";

enum class ElementKind { Panel, TextBlock, Slider, ToggleSwitch, Button, Canvas, Rectangle, StatusBanner };

struct PageElement {
  int32_t connectionId;
  std::string_view name;
  ElementKind kind;
};

// Every named element of the settings page: each markup of it holds them
// under these names, and its loader announces them to the page's Connect by
// connection id, in this order. An element is one line here.
inline constexpr std::array kMainPageElements = {
    PageElement{1, "LayoutRoot", ElementKind::Panel},
    PageElement{2, "PointerSurface", ElementKind::Panel},
    PageElement{3, "HeaderText", ElementKind::TextBlock},
    PageElement{4, "PalmRejectionSlider", ElementKind::Slider},
    PageElement{5, "PalmRejectionLabel", ElementKind::TextBlock},
    PageElement{6, "StvLevelLabel", ElementKind::TextBlock},
    PageElement{7, "StvLevelSlider", ElementKind::Slider},
    PageElement{8, "SmartAreaLabel", ElementKind::TextBlock},
    PageElement{9, "SmartAreaToggle", ElementKind::ToggleSwitch},
    PageElement{10, "LinksHeaderText", ElementKind::TextBlock},
    PageElement{11, "SystemSettingsButton", ElementKind::Button},
    PageElement{12, "DeviceCommandButton", ElementKind::Button},
    PageElement{13, "SmartAreaCanvas", ElementKind::Canvas},
    PageElement{14, "ResetDefaultsLabel", ElementKind::TextBlock},
    PageElement{15, "ResetDefaultsButton", ElementKind::Button},
    PageElement{16, "SmartAreaRect", ElementKind::Rectangle},
    PageElement{20, "StatusBanner", ElementKind::StatusBanner},
};

// Each id and each name once: the page tells the elements apart by id.
constexpr bool EachOnce() {
  for (size_t i = 0; i < kMainPageElements.size(); ++i) {
    for (size_t j = i + 1; j < kMainPageElements.size(); ++j) {
      if (kMainPageElements[i].connectionId == kMainPageElements[j].connectionId ||
          kMainPageElements[i].name == kMainPageElements[j].name) {
        return false;
      }
    }
  }
  return true;
}
static_assert(EachOnce(), "two page elements share an id or a name");

// The element by name; a name not in the table does not compile where it
// is used as a constant.
constexpr const PageElement& MainPageElement(std::string_view name) {
  for (const auto& element : kMainPageElements) {
    if (element.name == name) return element;
  }
  throw "no page element of this name";
}
constexpr int32_t MainPageElementId(std::string_view name) { return MainPageElement(name).connectionId; }

// The keyboard's way through the page, in reading order, after the status
// banner's own while it shows: Tab goes to the next of these that is usable.
inline constexpr std::array kMainPageTabOrder = {
    MainPageElementId("StatusBanner"),         MainPageElementId("PalmRejectionSlider"),
    MainPageElementId("StvLevelSlider"),       MainPageElementId("SmartAreaToggle"),
    MainPageElementId("SmartAreaCanvas"),      MainPageElementId("ResetDefaultsButton"),
    MainPageElementId("SystemSettingsButton"), MainPageElementId("DeviceCommandButton"),
};

// Whether `element` is an element of this kind.
bool IsOfKind(const ObjectPtr& element, ElementKind kind);

// Announces the page's elements to `connector` in the table's order, each
// found by `find` from its table entry. Fails with kOutOfBounds when the
// markup lacks one and with kInvalidCast when one is of another kind: a
// markup that disagrees with the table is refused before the page sees it.
void ConnectMainPage(IComponentConnector& connector, const std::function<ObjectPtr(const PageElement&)>& find);

}  // namespace platform::ui
