#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/touchpad_settings.h"
#include "page/main_page.h"
#include "platform/custom_device.h"
#include "simulated_touchpad/in_memory_device_registry.h"
#include "simulated_touchpad/in_memory_touchpad.h"
#include "testing/headless/ui/headless_ui.h"
#include "testing/headless/ui/pointer_input.h"
#include "testing/headless/ui/user_input.h"

namespace OrvaneTouchpad {

using platform::headless::Property;
using platform::simulated::InMemoryTouchpad;

inline const std::string kTouchpadId = "\\\\?\\HID#VEN_ORV&DEV_0001#5&1a2b#{0535cf14-aba0-45a4-8317-e9176e7a4f70}";

// The eight values of one settings write, as the touchpad received them.
struct SentSettings {
  int32_t onOff, palm, stv, smartArea, up, down, left, right;
  bool operator==(const SentSettings&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SentSettings& s);

// The driver's eighteen values in answer order, from the fields that matter.
struct TouchpadValues {
  int32_t onOff = 1, palm = 0, stv = 0, smartArea = 1, up = 1000, down = 1000, left = 1000, right = 1000, bios = 1;
  InMemoryTouchpad::Values Encode() const;
};

// A page on the headless backend with an in-memory touchpad registered and
// loaded with settings, defaults and bitmasks, but not yet constructed.
class PageFixture : public ::testing::Test {
 protected:
  PageFixture();
  ~PageFixture() override;

  // Builds the page; the watcher it started is `watcher`.
  void Construct();
  // Reports the touchpad and runs everything that follows until quiet.
  void FindTouchpad();
  // Construct and FindTouchpad: a page whose answers are all decoded.
  void ConstructAndShow();
  size_t Pump() { return ui.dispatcher->RunPending(); }

  // Every settings write the touchpad received, oldest first. Fails the test
  // when any byte other than the header and the eight values is not zero.
  std::vector<SentSettings> Writes() const;
  std::vector<uint8_t> Commands() const;
  void ClearRequests() { touchpad->ClearRequests(); }

  platform::headless::PointerInput Pointer() const { return {page->PointerSurface, page->SmartAreaCanvas}; }
  platform::ui::CoreCursorType Cursor() const { return ui.window->Core()->PointerCursor()->Type(); }

  TouchpadValues settings;
  TouchpadValues defaults{
      .onOff = 1, .palm = 1, .stv = 1, .smartArea = 0, .up = 500, .down = 1500, .left = 2500, .right = 0, .bios = 1};
  uint32_t uiFunctions = 1;

  platform::headless::HeadlessUi ui;
  std::shared_ptr<platform::simulated::InMemoryDeviceRegistry> registry =
      std::make_shared<platform::simulated::InMemoryDeviceRegistry>();
  std::shared_ptr<InMemoryTouchpad> touchpad = std::make_shared<InMemoryTouchpad>();
  std::shared_ptr<MainPage> page;
  std::shared_ptr<platform::headless::HeadlessDeviceWatcher> watcher;
};

}  // namespace OrvaneTouchpad
