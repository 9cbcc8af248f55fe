/*
 * Keeps the canvas's accessible description in step with the current area, for assistive tools
 * such as screen readers.
 */
#include "platform/gtk/surface_elements.h"

#include <clocale>

#include "platform/ui/area_description.h"

namespace platform::gtk {

void CanvasElement::SetDescribedArea(ui::AreaPercentages area) {
  if (areaSentence_.empty()) return;
  const std::string text = ui::DescribeArea(areaSentence_, area, std::localeconv()->decimal_point);
  // The -1 ends GTK's variable argument list.
  gtk_accessible_update_property(GTK_ACCESSIBLE(widget_.gobj()), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, text.c_str(), -1);
}

}  // namespace platform::gtk
