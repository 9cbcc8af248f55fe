#include "page/main_page.h"

namespace OrvaneTouchpad {

using namespace platform::ui;

namespace {
HorizontalAlignment Mirrored(HorizontalAlignment alignment) {
  switch (alignment) {
    case HorizontalAlignment::Left:
      return HorizontalAlignment::Right;
    case HorizontalAlignment::Right:
      return HorizontalAlignment::Left;
    default:
      return alignment;
  }
}
}  // namespace

// Each element keeps the markup's top margin and its gap to the side it
// stands at, now from the other side: the markup stays the one place that
// says where things go.
void MainPage::ApplyMirroredLayout() {
  UIElement* const placed[] = {
      HeaderText.get(),           PalmRejectionLabel.get(),  PalmRejectionSlider.get(), StvLevelLabel.get(),
      StvLevelSlider.get(),       SmartAreaLabel.get(),      SmartAreaToggle.get(),     LinksHeaderText.get(),
      SystemSettingsButton.get(), DeviceCommandButton.get(), SmartAreaCanvas.get(),     ResetDefaultsLabel.get(),
      ResetDefaultsButton.get(),
  };
  for (UIElement* element : placed) {
    const Thickness margin = element->Margin();
    element->SetFlowDirection(FlowDirection::RightToLeft);
    element->SetHorizontalAlignment(Mirrored(element->GetHorizontalAlignment()));
    element->SetMargin({margin.right, margin.top, margin.left, margin.bottom});
  }
  // The banner sits outside the layout root: it reads right to left on its own.
  StatusBanner->SetFlowDirection(FlowDirection::RightToLeft);
  LayoutRoot->SetFlowDirection(FlowDirection::RightToLeft);
}

}  // namespace OrvaneTouchpad
