/*
 * Builds the page against a headless UI and checks the state it has before any touchpad is found:
 * dimmed and disabled controls, cleared global settings, a started device watch and the
 * rectangle's first position. The fixture's Construct() makes the page. The tests then read the
 * page's elements directly, or the UI journal where the order of changes or the lack of one
 * matters. TouchpadSettings and MainPage::CurrentPage are shared beyond a single page, so what a
 * test puts in them before Construct() is there when the page is built.
 */
#include <gtest/gtest.h>

#include "page_fixture.h"
#include "platform/failure.h"

namespace OrvaneTouchpad {
namespace {

using platform::ui::FlowDirection;
using platform::ui::HorizontalAlignment;
using platform::ui::Thickness;
using ::testing::ElementsAre;

class Construction : public PageFixture {};

// The three values set first are leftovers that construction has to clear, so the later checks
// against UserData{} and 0u cannot pass merely because nothing was ever written.
TEST_F(Construction, DimsAndDisablesInOrderAndPlacesTheInitialRectangle) {
  TouchpadSettings.Current.Palm_Level = 7;
  TouchpadSettings.Defaults.TPOnOff = true;
  TouchpadSettings.TPUISupportFunction = 5;
  Construct();

  // ElementsAre compares order as well as content, so moving a dimming or disabling step in the
  // page breaks these lists even when the final state is the same.
  EXPECT_THAT(ui.journal->ElementsSet(Property::Opacity, "0.4"),
              ElementsAre("HeaderText", "StvLevelLabel", "PalmRejectionLabel", "LinksHeaderText", "SmartAreaLabel",
                          "SmartAreaCanvas", "ResetDefaultsLabel"));
  EXPECT_THAT(ui.journal->ElementsSet(Property::IsEnabled, "false"),
              ElementsAre("PalmRejectionSlider", "StvLevelSlider", "SmartAreaToggle", "SystemSettingsButton",
                          "DeviceCommandButton", "ResetDefaultsButton"));
  // The first rectangle leaves a tenth of the canvas free on each side: 400 / 10 = 40 and 200 / 10
  // = 20, so the width is 400 - 2 * 40 = 320 and the height 200 - 2 * 20 = 160. It does not come
  // from Current, whose ranges are all zero at this point.
  EXPECT_EQ(page->SmartAreaRect->CanvasLeft(), 40);
  EXPECT_EQ(page->SmartAreaRect->CanvasTop(), 20);
  EXPECT_EQ(page->SmartAreaRect->Width(), 320);
  EXPECT_EQ(page->SmartAreaRect->Height(), 160);
  EXPECT_EQ(TouchpadSettings.CanvasWidth, 400);
  EXPECT_EQ(TouchpadSettings.CanvasHeight, 200);
  EXPECT_EQ(TouchpadSettings.Current, UserData{});
  EXPECT_EQ(TouchpadSettings.Defaults, UserData{});
  EXPECT_EQ(TouchpadSettings.TPUISupportFunction, 0u);
  EXPECT_EQ(TouchpadSettings.PSUITSupportFunction, 0u);
  EXPECT_FALSE(TouchpadSettings.PageReady);
  EXPECT_EQ(MainPage::CurrentPage, page);
  EXPECT_EQ(&page->UiDispatcher(), ui.dispatcher.get());
  EXPECT_EQ(page->Content(), page->LayoutRoot);
  EXPECT_FALSE(page->DragState.dragging);
  EXPECT_EQ(page->DragState.zone, HitZone::None);
}

TEST_F(Construction, StartsTheWatchForTheTouchpadInterfaceClass) {
  Construct();
  ASSERT_TRUE(watcher);
  EXPECT_EQ(watcher->StartCount(), 1);
  EXPECT_EQ(watcher->Status(), platform::DeviceWatcherStatus::Started);
  // Only the interface class has to appear in the filter; the rest of its text is left open.
  EXPECT_NE(watcher->Filter().find("{0535cf14-aba0-45a4-8317-e9176e7a4f70}"), std::string::npos);
}

TEST_F(Construction, UntilTheTouchpadIsFoundNoControlTakesInput) {
  Construct();
  // The User helpers act as a user would and report false when the control does not accept the
  // input. The empty launcher and request lists at the end confirm that no handler did anything
  // either.
  EXPECT_FALSE(platform::headless::UserDrag(*page->PalmRejectionSlider, 3));
  EXPECT_FALSE(platform::headless::UserDrag(*page->StvLevelSlider, 3));
  EXPECT_FALSE(platform::headless::UserToggle(*page->SmartAreaToggle));
  EXPECT_FALSE(platform::headless::UserClick(*page->SystemSettingsButton));
  EXPECT_FALSE(platform::headless::UserClick(*page->DeviceCommandButton));
  EXPECT_FALSE(platform::headless::UserClick(*page->ResetDefaultsButton));
  EXPECT_TRUE(ui.launcher->Launched().empty());
  EXPECT_TRUE(touchpad->Requests().empty());
}

TEST_F(Construction, LeftToRightLeavesTheLayoutAlone) {
  Construct();
  EXPECT_FALSE(ui.journal->Touched(Property::FlowDirection));
  EXPECT_FALSE(ui.journal->Touched(Property::HorizontalAlignment));
  EXPECT_FALSE(ui.journal->Touched(Property::Margin));
}

TEST_F(Construction, AnyOtherLayoutDirectionMirrorsThePage) {
  // Lower case "ltr" and the empty string mirror the page too, so the page must not compare
  // without regard to case or take an empty direction as left to right.
  for (const char* direction : {"RTL", "TTBRTL", "ltr", ""}) {
    platform::headless::HeadlessUi::SetLayoutDirection(direction);
    Construct();
    struct Expected {
      platform::ui::UIElement* element;
      Thickness margin;
    };
    // The markup's own margins, from the other side (the headless markup
    // gives each element its place as its left and top margin).
    const Expected expected[] = {
        {page->HeaderText.get(), {0, 20, 10, 0}},
        {page->PalmRejectionLabel.get(), {0, 80, 10, 0}},
        {page->PalmRejectionSlider.get(), {0, 120, 10, 0}},
        {page->StvLevelLabel.get(), {0, 170, 10, 0}},
        {page->StvLevelSlider.get(), {0, 210, 10, 0}},
        {page->SmartAreaLabel.get(), {0, 260, 10, 0}},
        {page->SmartAreaToggle.get(), {0, 300, 440, 0}},
        {page->LinksHeaderText.get(), {0, 570, 10, 0}},
        {page->SystemSettingsButton.get(), {0, 600, 10, 0}},
        {page->DeviceCommandButton.get(), {0, 640, 10, 0}},
        {page->SmartAreaCanvas.get(), {0, 310, 20, 0}},
        {page->ResetDefaultsLabel.get(), {0, 430, 440, 0}},
        {page->ResetDefaultsButton.get(), {0, 460, 440, 0}},
    };
    // Mirroring moves the left margin to the right side and keeps the top one. HeaderText, placed
    // at left 10 and top 20, ends with {0, 20, 10, 0}.
    for (const auto& [element, margin] : expected) {
      EXPECT_EQ(element->GetFlowDirection(), FlowDirection::RightToLeft) << direction;
      EXPECT_EQ(element->GetHorizontalAlignment(), HorizontalAlignment::Right) << direction;
      EXPECT_EQ(element->Margin(), margin) << direction;
    }
    EXPECT_EQ(page->LayoutRoot->GetFlowDirection(), FlowDirection::RightToLeft);
    EXPECT_EQ(page->LayoutRoot->Margin(), Thickness{});
    // The pointer surface and the rectangle have to stay left to right inside the mirrored root.
    EXPECT_EQ(page->PointerSurface->GetFlowDirection(), FlowDirection::LeftToRight);
    EXPECT_EQ(page->SmartAreaRect->GetFlowDirection(), FlowDirection::LeftToRight);
    auto changes = ui.journal->Changes();
    ASSERT_FALSE(changes.empty());
    // The root turns last, after the changes to the single elements. A step added behind it in the
    // page's mirroring code fails here.
    EXPECT_EQ(changes.back(), (platform::headless::Change{"LayoutRoot", Property::FlowDirection, "RightToLeft"}));
  }
}

TEST_F(Construction, MarkupIsLoadedOnceAndUnknownIdsAreIgnored) {
  Construct();
  page->LoadPageMarkup();
  EXPECT_EQ(ui.markup->LoadCount(), 1);
  auto header = page->HeaderText;
  // Neither an id the page does not use nor a null element under id 0 may throw or replace an
  // element connected earlier.
  page->Connect(17, ui.markup->Elements().at("SmartAreaRect"));
  page->Connect(0, nullptr);
  EXPECT_EQ(page->HeaderText, header);
  EXPECT_EQ(page->GetBindingConnector(4, page->PalmRejectionSlider), nullptr);
}

TEST_F(Construction, AnElementOfTheWrongKindFailsTheConnection) {
  Construct();
  try {
    // Id 4 belongs to a slider, so a text block must be refused with the invalid cast code and not
    // stored.
    page->Connect(4, page->HeaderText);
    FAIL() << "connected a text block as a slider";
  } catch (const platform::FailureException& failure) {
    EXPECT_EQ(failure.Code(), platform::failure::kInvalidCast);
  }
}

TEST_F(Construction, PageCreationFailsWithoutItsMarkup) {
  platform::ui::SetMarkupLoader(nullptr);
  EXPECT_THROW(Construct(), platform::FailureException);
}

TEST_F(Construction, TheControlsSubscriptionsDoNotKeepThePageAlive) {
  Construct();
  auto slider = page->PalmRejectionSlider;
  std::weak_ptr<MainPage> weak = page;
  page.reset();
  // The fixture and CurrentPage both own the page, so both have to let go before the weak pointer
  // can expire. If a control's handler held an owning pointer as well, the page would outlive
  // them, because the local variable keeps the slider alive.
  MainPage::CurrentPage.reset();
  EXPECT_TRUE(weak.expired());
  slider->SetValue(4);  // its handler finds no page and does nothing
}

}  // namespace
}  // namespace OrvaneTouchpad
