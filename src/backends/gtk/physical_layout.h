#pragma once

#include <gtkmm/enums.h>

#include "platform/ui/elements.h"

namespace platform::gtk {

// GTK resolves start/end alignment and margins by each widget's own text
// direction. The page means physical sides whatever an element's flow
// direction is, so these mappings turn one into the other.
Gtk::Align ToGtkAlign(ui::HorizontalAlignment alignment, Gtk::TextDirection direction);
ui::HorizontalAlignment FromGtkAlign(Gtk::Align align, Gtk::TextDirection direction);

// Device-independent pixels as GTK's whole pixels: rounded to the nearest, or
// up for a size that must fit; NaN gives 0 and the result stays within int.
int WholePixels(double value);
int WholePixelsUp(double value);

// Margins in whole pixels, as GTK keeps them.
struct LogicalMargins {
  int start = 0, end = 0, top = 0, bottom = 0;
  bool operator==(const LogicalMargins&) const = default;
};
LogicalMargins ToLogicalMargins(const ui::Thickness& margin, Gtk::TextDirection direction);
ui::Thickness FromLogicalMargins(const LogicalMargins& margins, Gtk::TextDirection direction);

}  // namespace platform::gtk
