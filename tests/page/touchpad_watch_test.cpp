/*
 * Drives the page through device watcher reports and checks how it reacts. Reports reach the page
 * off the UI thread and queue actions; TouchpadSettings and the controls change when the
 * dispatcher runs them. A test therefore reports, pumps, then looks at the settings, the journal
 * of control changes and the requests the touchpad recorded. Journal and requests accumulate, so
 * they are cleared before a step that is measured on its own.
 */
#include <algorithm>
#include <cctype>
#include <thread>

#include "page_fixture.h"

namespace OrvaneTouchpad {
namespace {

using platform::DeviceWatcherStatus;

// The page is built before each test body, so a test starts with the watch running and no touchpad
// found.
class TouchpadWatch : public PageFixture {
 protected:
  void SetUp() override { Construct(); }
};

TEST_F(TouchpadWatch, FindingTheTouchpadKeepsTheWatchEnablesTheLinksAndStartsTheRequests) {
  watcher->ReportAdded(kTouchpadId);
  EXPECT_FALSE(TouchpadSettings.DeviceFound);  // nothing happens off the UI thread
  // Running a single action separates finding the device from the answers to its requests: the
  // links light up here, the setting controls only after the Pump below.
  ASSERT_TRUE(ui.dispatcher->RunOne());
  EXPECT_TRUE(TouchpadSettings.DeviceFound);
  EXPECT_EQ(TouchpadSettings.DeviceId, kTouchpadId);
  // Still watching, so the touchpad may go and come back.
  EXPECT_EQ(watcher->StopCount(), 0);
  EXPECT_FALSE(watcher->Added.Empty());
  EXPECT_FALSE(watcher->Removed.Empty());
  // The setting controls wait for the settings answer.
  EXPECT_THAT(ui.journal->ElementsSet(Property::Opacity, "1"), ::testing::ElementsAre("LinksHeaderText"));
  EXPECT_THAT(ui.journal->ElementsSet(Property::IsEnabled, "true"),
              ::testing::ElementsAre("SystemSettingsButton", "DeviceCommandButton"));
  ui.journal->Clear();
  Pump();
  EXPECT_THAT(ui.journal->ElementsSet(Property::Opacity, "1"),
              ::testing::IsSupersetOf({"HeaderText", "StvLevelLabel", "PalmRejectionLabel", "SmartAreaLabel",
                                       "SmartAreaCanvas", "ResetDefaultsLabel"}));
  EXPECT_TRUE(page->PalmRejectionSlider->IsEnabled());
  // The order counts too: the feature query 0x3D goes out before the settings query 0x39.
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x3D, 0x39, 0x3C}));
  EXPECT_TRUE(TouchpadSettings.PageReady);
}

TEST_F(TouchpadWatch, ReportsArriveFromAnotherThread) {
  std::thread::id raisedOn;
  // This handler runs on the thread that raises the event, so it can record which one that is.
  watcher->Added.Add([&](platform::DeviceInformationPtr) { raisedOn = std::this_thread::get_id(); });
  watcher->ReportAdded("other");
  EXPECT_NE(raisedOn, std::this_thread::get_id());
}

TEST_F(TouchpadWatch, OtherInterfacesAreIgnored) {
  // The first identifier ends in another interface class. The second is the bare class GUID
  // without a device path, so carrying the GUID is not enough to match.
  for (const std::string& id : {std::string("\\\\?\\USB#VID_0001#{4d1e55b2-f16f-11cf-88cb-001111000030}"),
                                std::string("0535cf14-aba0-45a4-8317-e9176e7a4f70")}) {
    watcher->ReportAdded(id);
    Pump();
  }
  EXPECT_FALSE(TouchpadSettings.DeviceFound);
  EXPECT_TRUE(TouchpadSettings.DeviceId.empty());
  EXPECT_EQ(watcher->StopCount(), 0);
  EXPECT_FALSE(watcher->Added.Empty());
  EXPECT_FALSE(page->PalmRejectionSlider->IsEnabled());
  EXPECT_TRUE(touchpad->Requests().empty());
}

// Windows lists interfaces in lower case and names them in upper case in its
// notices: the page matches them without regard to case.
TEST_F(TouchpadWatch, IdentifiersMatchWhateverTheirCase) {
  std::string upper = kTouchpadId;
  // The lambda takes unsigned char because std::toupper is undefined for negative values other
  // than EOF.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  // The registry gets the upper-case spelling too, so requests opened under it reach the same
  // touchpad.
  registry->Add(upper, touchpad);
  watcher->ReportAdded(upper);
  Pump();
  EXPECT_TRUE(TouchpadSettings.DeviceFound);
  EXPECT_EQ(TouchpadSettings.DeviceId, upper);
  // Emptied so that a request seen below could only come from the second report, which must not
  // start the page up again.
  ClearRequests();
  watcher->ReportAdded(kTouchpadId);  // the same touchpad again
  Pump();
  EXPECT_TRUE(touchpad->Requests().empty());
  watcher->ReportRemoved(kTouchpadId);  // named otherwise
  Pump();
  EXPECT_FALSE(TouchpadSettings.PageReady);
  EXPECT_FALSE(page->PalmRejectionSlider->IsEnabled());
}

TEST_F(TouchpadWatch, UpdatesRemovalsAndTheEndOfEnumerationChangeNothing) {
  ui.journal->Clear();
  watcher->ReportUpdated(kTouchpadId);
  watcher->ReportRemoved(kTouchpadId);
  watcher->ReportEnumerationCompleted();
  EXPECT_EQ(Pump(), 3u);  // three empty actions
  EXPECT_TRUE(ui.journal->Changes().empty());
  EXPECT_FALSE(TouchpadSettings.DeviceFound);

  FindTouchpad();
  // A copy by value, so the later comparison is against the settings as they stood before the two
  // reports.
  const UserData shown = TouchpadSettings.Current;
  ui.journal->Clear();
  ClearRequests();
  watcher->ReportUpdated(kTouchpadId);
  watcher->ReportRemoved("\\\\?\\HID#VEN_ORV&DEV_0009#{0535cf14-aba0-45a4-8317-e9176e7a4f70}");  // not the one in use
  EXPECT_EQ(Pump(), 2u);
  EXPECT_TRUE(ui.journal->Changes().empty());
  EXPECT_EQ(TouchpadSettings.Current, shown);
  EXPECT_EQ(TouchpadSettings.DeviceId, kTouchpadId);
  EXPECT_TRUE(TouchpadSettings.PageReady);
}

TEST_F(TouchpadWatch, TheStopReportQueuesAnEmptyAction) {
  FindTouchpad();
  ui.journal->Clear();
  watcher->Stop();
  EXPECT_EQ(Pump(), 1u);
  EXPECT_TRUE(ui.journal->Changes().empty());
}

TEST_F(TouchpadWatch, TwoQueuedReportsRunTheStartUpTwiceAndTheLaterIdentifierStays) {
  const std::string second = "\\\\?\\HID#VEN_ORV&DEV_0002#{0535cf14-aba0-45a4-8317-e9176e7a4f70}";
  // Both identifiers lead to one touchpad object, so its record holds the commands of both
  // start-ups.
  registry->Add(second, touchpad);
  watcher->ReportAdded(kTouchpadId);
  watcher->ReportAdded(second);
  Pump();
  EXPECT_EQ(TouchpadSettings.DeviceId, second);
  EXPECT_TRUE(TouchpadSettings.DeviceFound);
  // Each start-up sends three requests, and 2 x 3 = 6.
  EXPECT_EQ(Commands().size(), 6u);
  std::vector<std::string> opened;
  for (const auto& open : registry->OpenRequests()) opened.push_back(open.deviceId);
  // Six commands go with six opens, three under each name: the requests of the first start-up
  // still went to the first identifier, although DeviceId ends as the second.
  EXPECT_EQ(std::count(opened.begin(), opened.end(), kTouchpadId), 3);
  EXPECT_EQ(std::count(opened.begin(), opened.end(), second), 3);
}

}  // namespace
}  // namespace OrvaneTouchpad
