#include "page/main_page.h"

namespace OrvaneTouchpad {

using namespace platform::ui;

void MainPage::ApplyMirroredLayout() {
  struct Placement {
    UIElement* element;
    Thickness margin;
  };
  // Top to bottom as the page shows them; the pad's picture keeps clear of
  // the switch beside it.
  const Placement placements[] = {
      {HeaderText.get(), {0, 20, 10, 0}},
      {PalmRejectionLabel.get(), {0, 80, 10, 0}},
      {PalmRejectionSlider.get(), {0, 124, 10, 0}},
      {StvLevelLabel.get(), {0, 190, 10, 0}},
      {StvLevelSlider.get(), {0, 234, 10, 0}},
      {SmartAreaLabel.get(), {0, 300, 10, 0}},
      {SmartAreaToggle.get(), {0, 340, 10, 0}},
      {LinksHeaderText.get(), {0, 550, 10, 0}},
      {SystemSettingsButton.get(), {0, 570, 10, 0}},
      {DeviceCommandButton.get(), {0, 590, 10, 0}},
      {SmartAreaCanvas.get(), {0, 350, 150, 0}},
      {ResetDefaultsLabel.get(), {0, 470, 10, 0}},
      {ResetDefaultsButton.get(), {0, 500, 10, 0}},
  };
  for (const auto& [element, margin] : placements) {
    element->SetFlowDirection(FlowDirection::RightToLeft);
    element->SetHorizontalAlignment(HorizontalAlignment::Right);
    element->SetMargin(margin);
  }
  // The banner sits outside the layout root: it reads right to left on its own.
  StatusBanner->SetFlowDirection(FlowDirection::RightToLeft);
  LayoutRoot->SetFlowDirection(FlowDirection::RightToLeft);
}

}  // namespace OrvaneTouchpad
