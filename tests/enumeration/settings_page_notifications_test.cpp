// The display wrapper with the real settings page behind CurrentPageDispatcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enumeration/device_information_display.h"
#include "page_fixture.h"

namespace OrvaneTouchpad {
namespace {

// Collects the property names that a display wrapper raises, in order, so that tests can tell when
// they arrive as well as which.
class SettingsPageNotificationsTest : public PageFixture {
 protected:
  // The handler is added after Create returns, so anything raised during that call would go
  // unrecorded. It holds a plain this pointer, so the display must not raise after the test object
  // is gone.
  std::shared_ptr<DeviceInformationDisplay> Display() {
    auto display = DeviceInformationDisplay::Create(
        std::make_shared<platform::DeviceInformation>("dev-1", "Pad", platform::DeviceInformationKind::Device));
    display->PropertyChanged.Add([this](platform::ObjectPtr, auto args) { raised.push_back(args->PropertyName()); });
    return display;
  }

  std::vector<std::string> raised;
};

TEST_F(SettingsPageNotificationsTest, WithoutAPageNothingIsRaised) {
  // A page left over from elsewhere would supply a dispatcher and defeat the test.
  ASSERT_EQ(MainPage::CurrentPage, nullptr);
  auto display = Display();
  display->Update(platform::DeviceInformationUpdate("dev-1", {}));
  Pump();
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(display->GlyphBitmapImage(), nullptr);
}

TEST_F(SettingsPageNotificationsTest, NotificationsRunOnThePagesDispatcher) {
  Construct();
  Pump();
  auto display = Display();
  display->Update(platform::DeviceInformationUpdate("dev-1", {}));
  // Update only queues its notifications; they arrive when the loop is pumped.
  EXPECT_TRUE(raised.empty());
  Pump();
  // The glyph loads of construction and of the update both finish last.
  const std::vector<std::string> expected = {
      "Kind", "Id", "Name", "DeviceInfo", "CanPair", "IsPaired", "GlyphBitmapImage", "GlyphBitmapImage"};
  EXPECT_EQ(raised, expected);
}

}  // namespace
}  // namespace OrvaneTouchpad
