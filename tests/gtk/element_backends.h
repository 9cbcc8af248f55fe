#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/object.h"
#include "platform/ui/component_connector.h"
#include "platform/ui/core_window.h"
#include "platform/ui/elements.h"
#include "platform/ui/markup_loader.h"
#include "platform/ui/page.h"

namespace parity {

// The page's connection ids, the same for every backend.
enum ElementId : int32_t {
  kPointerSurface = 2,
  kPalmRejectionSlider = 4,
  kSmartAreaToggle = 9,
  kSystemSettingsButton = 11,
  kSmartAreaCanvas = 13,
  kResetDefaultsButton = 15,
};

// One backend with the page markup loaded through its own markup loader and
// the elements reached through the connector, plus the user's hands on it.
// User input returns once the backend has handled it, delivered or not.
class BackendUnderTest {
 public:
  virtual ~BackendUnderTest() = default;

  template <class T>
  std::shared_ptr<T> Get(int32_t id) const {
    return std::dynamic_pointer_cast<T>(elements.at(id));
  }

  virtual platform::ui::CoreWindow& Core() = 0;
  // How often the cursor over the window actually changed.
  virtual int CursorChanges() const = 0;
  // Whether the element counts in its parent's layout.
  virtual bool TakesSpace(const platform::ui::UIElement& element) = 0;

  // Clicks the middle of a button or switch where it lay when the page was shown.
  virtual void UserClick(platform::ui::Control& control) = 0;
  // Moves the slider to its maximum.
  virtual void UserSlideToMaximum(platform::ui::Slider& slider) = 0;

  // The pointer over the pad's picture, in canvas coordinates.
  virtual void PointerPress(platform::ui::Point at) = 0;
  virtual void PointerMove(platform::ui::Point to) = 0;
  virtual void PointerRelease(platform::ui::Point at) = 0;

  std::map<int32_t, platform::ObjectPtr> elements;
};

std::unique_ptr<BackendUnderTest> MakeHeadlessBackend();
// Needs an X display.
std::unique_ptr<BackendUnderTest> MakeGtkBackend();
// Windows only; under Wine, any display. `rightToLeft`: the window of a page
// whose texts read right to left.
std::unique_ptr<BackendUnderTest> MakeWin32Backend(bool rightToLeft = false);

// A page that keeps what the markup loader connects, by connection id.
class RecordingPage : public platform::ui::Page, public platform::ui::IComponentConnector {
 public:
  void Connect(int32_t id, platform::ObjectPtr target) override { connected[id] = std::move(target); }
  std::map<int32_t, platform::ObjectPtr> connected;
};

// The page markup's elements, loaded through this loader.
std::map<int32_t, platform::ObjectPtr> LoadPage(platform::ui::MarkupLoader& loader,
                                                std::shared_ptr<RecordingPage> page);

}  // namespace parity
