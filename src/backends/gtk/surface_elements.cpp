#include "backends/gtk/surface_elements.h"

#include <clocale>

#include "backends/gtk/accessible_description.h"
#include "backends/gtk/control_elements.h"
#include "platform/ui/area_description.h"

namespace platform::gtk {

void CanvasElement::SetDescribedArea(ui::AreaPercentages area) {
  if (areaSentence_.empty()) return;
  const std::string text = ui::DescribeArea(areaSentence_, area, std::localeconv()->decimal_point);
  SetOwnDescription(widget_, text, keyHelp_);
}

void CanvasElement::SetOpacity(double opacity) {
  WidgetElement::SetOpacity(opacity);
  // The page dims the picture exactly while it ignores edits: a screen reader
  // then hears it as unavailable, and Tab passes it by.
  const bool usable = opacity >= 1.0;
  if (!usable) PassFocusOn(widget_);
  widget_.set_sensitive(usable);
}

}  // namespace platform::gtk
