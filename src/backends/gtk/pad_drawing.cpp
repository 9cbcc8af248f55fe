#include "backends/gtk/pad_drawing.h"

#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::gtk {
namespace {
constexpr double kCornerRadius = 10;

void SetColor(const Cairo::RefPtr<Cairo::Context>& cr, const Gdk::RGBA& color, double alpha) {
  cr->set_source_rgba(color.get_red(), color.get_green(), color.get_blue(), color.get_alpha() * alpha);
}

void RoundedRectangle(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h, double r) {
  r = std::clamp(std::min(w, h) / 2, 0.0, r);
  constexpr double kQuarter = std::numbers::pi / 2;
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -kQuarter, 0);
  cr->arc(x + w - r, y + h - r, r, 0, kQuarter);
  cr->arc(x + r, y + h - r, r, kQuarter, 2 * kQuarter);
  cr->arc(x + r, y + r, r, 2 * kQuarter, 3 * kQuarter);
  cr->close_path();
}

double Luminance(const Gdk::RGBA& c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.get_red()) + 0.7152 * channel(c.get_green()) + 0.0722 * channel(c.get_blue());
}

Gdk::RGBA Mix(const Gdk::RGBA& from, const Gdk::RGBA& to, double t, double alpha = 1.0) {
  Gdk::RGBA out;
  out.set_rgba(from.get_red() + (to.get_red() - from.get_red()) * t,
               from.get_green() + (to.get_green() - from.get_green()) * t,
               from.get_blue() + (to.get_blue() - from.get_blue()) * t, alpha);
  return out;
}

// A colour drawn over an opaque one.
Gdk::RGBA Over(const Gdk::RGBA& color, const Gdk::RGBA& background) {
  return Mix(background, color, color.get_alpha());
}

// The first colour on the way from `from` to `to` that stands at 3:1 against
// `background` (with a little to spare for rounding), or `to`.
Gdk::RGBA FirstLegible(const Gdk::RGBA& from, const Gdk::RGBA& to, const Gdk::RGBA& background) {
  constexpr double kNeeded = 3.2;
  for (int step = 0; step < 20; ++step) {
    Gdk::RGBA color = Mix(from, to, step / 20.0);
    if (ContrastRatio(color, background) >= kNeeded) return color;
  }
  return to;
}
}  // namespace

double ContrastRatio(const Gdk::RGBA& color, const Gdk::RGBA& background) {
  const double a = Luminance(Over(color, background)), b = Luminance(background);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

PadColors MakePadColors(const Gdk::RGBA& text, const Gdk::RGBA& background, const Gdk::RGBA& accent) {
  PadColors colors;
  colors.surface = Over(Mix(text, text, 0, 0.08), background);
  colors.outline = FirstLegible(Mix(background, text, 0.45), text, background);
  colors.split = FirstLegible(Mix(colors.surface, text, 0.3), text, colors.surface);
  // The accent over the pad, drawn towards the text colour until the area
  // itself reads against the pad: a faint tint would leave only its edge to
  // see, and the accent alone is too faint on a dark pad.
  colors.area = FirstLegible(Over(Mix(accent, accent, 0, 0.45), colors.surface), text, colors.surface);
  colors.focus = FirstLegible(accent, text, colors.surface);
  return colors;
}

PadColors ThemePadColors(Gtk::Widget& widget) {
  auto style = widget.get_style_context();
  Gdk::RGBA accent("#3584e4"), background("#ffffff");
  for (const char* name : {"accent_bg_color", "theme_selected_bg_color"}) {
    if (style->lookup_color(name, accent)) break;
  }
  for (const char* name : {"window_bg_color", "theme_bg_color"}) {
    if (style->lookup_color(name, background)) break;
  }
  return MakePadColors(style->get_color(), background, accent);
}

void DrawPad(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height, const PadColors& colors) {
  if (width <= 0 || height <= 0) return;
  RoundedRectangle(cr, 0.5, 0.5, width - 1, height - 1, kCornerRadius);
  SetColor(cr, colors.surface, 1.0);
  cr->fill_preserve();
  cr->set_line_width(1);
  SetColor(cr, colors.outline, 1.0);
  cr->stroke();
  // The split of the two buttons under the pad's lower edge.
  // On pixel centres, so that the thin lines stay crisp, full colour.
  const double buttons = std::floor(height * 0.82) + 0.5, middle = std::floor(width / 2) + 0.5;
  cr->move_to(0, buttons);
  cr->line_to(width, buttons);
  cr->move_to(middle, buttons);
  cr->line_to(middle, height);
  SetColor(cr, colors.split, 1.0);
  cr->stroke();
}

void DrawFocusRing(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height, const PadColors& colors) {
  if (width <= 4 || height <= 4) return;
  // Inside the pad's outline: the canvas clips whatever lies beyond it.
  cr->set_line_width(2);
  RoundedRectangle(cr, 1, 1, width - 2, height - 2, kCornerRadius);
  SetColor(cr, colors.focus, 1.0);
  cr->stroke();
}

void DrawSmartArea(const Cairo::RefPtr<Cairo::Context>& cr, double left, double top, double width, double height,
                   const PadColors& colors) {
  if (width <= 0 || height <= 0) return;
  cr->rectangle(left, top, width, height);
  SetColor(cr, colors.area, 1.0);
  cr->fill();
}

}  // namespace platform::gtk
