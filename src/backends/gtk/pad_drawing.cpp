#include "backends/gtk/pad_drawing.h"

#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>

namespace platform::gtk {
namespace {
constexpr double kCornerRadius = 10;

GskRoundedRect Rounded(double width, double height) {
  GskRoundedRect outline;
  const graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(width), static_cast<float>(height));
  const float radius = static_cast<float>(std::clamp(std::min(width, height) / 2, 0.0, kCornerRadius));
  gsk_rounded_rect_init_from_rect(&outline, &bounds, radius);
  return outline;
}

void Fill(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Gdk::RGBA& color, double x, double y, double w, double h) {
  const graphene_rect_t rect =
      GRAPHENE_RECT_INIT(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
  gtk_snapshot_append_color(snapshot->gobj(), color.gobj(), &rect);
}

void Border(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const GskRoundedRect& outline, float width,
            const Gdk::RGBA& color) {
  const float widths[4] = {width, width, width, width};
  const GdkRGBA colors[4] = {*color.gobj(), *color.gobj(), *color.gobj(), *color.gobj()};
  gtk_snapshot_append_border(snapshot->gobj(), &outline, widths, colors);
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

void DrawPad(const Glib::RefPtr<Gtk::Snapshot>& snapshot, double width, double height, const PadColors& colors) {
  if (width <= 0 || height <= 0) return;
  const GskRoundedRect outline = Rounded(width, height);
  gtk_snapshot_push_rounded_clip(snapshot->gobj(), &outline);
  Fill(snapshot, colors.surface, 0, 0, width, height);
  // The split of the two buttons under the pad's lower edge: whole pixels,
  // so that the thin lines stay crisp, full colour.
  const double buttons = std::floor(height * 0.82), middle = std::floor(width / 2);
  Fill(snapshot, colors.split, 0, buttons, width, 1);
  Fill(snapshot, colors.split, middle, buttons, 1, height - buttons);
  gtk_snapshot_pop(snapshot->gobj());
  Border(snapshot, outline, 1, colors.outline);
}

void DrawFocusRing(const Glib::RefPtr<Gtk::Snapshot>& snapshot, double width, double height, const PadColors& colors) {
  if (width <= 4 || height <= 4) return;
  // Inside the pad's outline: the canvas clips whatever lies beyond it.
  Border(snapshot, Rounded(width, height), 2, colors.focus);
}

void DrawSmartArea(const Glib::RefPtr<Gtk::Snapshot>& snapshot, double left, double top, double width, double height,
                   const PadColors& colors) {
  if (width <= 0 || height <= 0) return;
  Fill(snapshot, colors.area, left, top, width, height);
}

}  // namespace platform::gtk
