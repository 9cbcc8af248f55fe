/*
 * Draws the touchpad picture with Cairo: the pad's surface, its focus ring and the SmartArea
 * rectangle, in colours that ThemePadColors takes from the widget's style. Sizes too small to draw
 * are skipped. None of the functions saves the Cairo state, so the line width and source colour
 * stay changed after a call.
 */
#include "platform/gtk/pad_drawing.h"

#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <numbers>

namespace platform::gtk {
namespace {
constexpr double kCornerRadius = 10;

// `alpha` scales the colour's own opacity: 0.5 in the theme with 0.08 here gives 0.04.
void SetColor(const Cairo::RefPtr<Cairo::Context>& cr, const Gdk::RGBA& color, double alpha) {
  cr->set_source_rgba(color.get_red(), color.get_green(), color.get_blue(), color.get_alpha() * alpha);
}

void RoundedRectangle(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h, double r) {
  // The radius is at most half the shorter side, so opposite corners never cross: 100 x 12 with r
  // = 10 uses 6.
  r = std::clamp(std::min(w, h) / 2, 0.0, r);
  constexpr double kQuarter = std::numbers::pi / 2;
  // Without a new sub-path, Cairo would draw a line from the previous current point to the first
  // arc.
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -kQuarter, 0);
  cr->arc(x + w - r, y + h - r, r, 0, kQuarter);
  cr->arc(x + r, y + h - r, r, kQuarter, 2 * kQuarter);
  cr->arc(x + r, y + r, r, 2 * kQuarter, 3 * kQuarter);
  cr->close_path();
}
}  // namespace

PadColors ThemePadColors(Gtk::Widget& widget) {
  auto style = widget.get_style_context();
  // This fixed accent remains when the theme defines neither name.
  PadColors colors{style->get_color(), Gdk::RGBA("#3584e4")};
  for (const char* name : {"accent_bg_color", "theme_selected_bg_color"}) {
    if (style->lookup_color(name, colors.accent)) break;
  }
  return colors;
}

void DrawPad(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height, const PadColors& colors) {
  if (width <= 0 || height <= 0) return;
  RoundedRectangle(cr, 0, 0, width, height, kCornerRadius);
  SetColor(cr, colors.foreground, 0.08);
  // Keeps the path, so the stroke below outlines the same shape.
  cr->fill_preserve();
  cr->set_line_width(1);
  SetColor(cr, colors.foreground, 0.45);
  cr->stroke();
  // The split of the two buttons under the pad's lower edge.
  const double buttons = height * 0.82;
  // On a 200 x 100 pad the split lies at y = 82, and the divider runs from (100, 82) to (100,
  // 100).
  cr->move_to(0, buttons);
  cr->line_to(width, buttons);
  cr->move_to(width / 2, buttons);
  cr->line_to(width / 2, height);
  SetColor(cr, colors.foreground, 0.2);
  cr->stroke();
}

void DrawFocusRing(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height, const PadColors& colors) {
  if (width <= 4 || height <= 4) return;
  // Inside the pad's outline: the canvas clips whatever lies beyond it.
  cr->set_line_width(2);
  // Half of the 2-wide line falls on each side of the path, so an inset of 1 puts its outer edge
  // exactly on the bounds.
  RoundedRectangle(cr, 1, 1, width - 2, height - 2, kCornerRadius);
  SetColor(cr, colors.accent, 1.0);
  cr->stroke();
}

void DrawSmartArea(const Cairo::RefPtr<Cairo::Context>& cr, double left, double top, double width, double height,
                   const PadColors& colors) {
  if (width <= 0 || height <= 0) return;
  cr->rectangle(left, top, width, height);
  SetColor(cr, colors.accent, 0.3);
  cr->fill();
  // The outline lies inside the rectangle, where the edge grips are.
  cr->set_line_width(2);
  // The fill consumed the path, so the outline needs its own. Sides shorter than 2 are held at 0
  // instead of turning negative.
  cr->rectangle(left + 1, top + 1, std::max(0.0, width - 2), std::max(0.0, height - 2));
  SetColor(cr, colors.accent, 1.0);
  cr->stroke();
}

}  // namespace platform::gtk
