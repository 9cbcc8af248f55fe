#pragma once

#include <cairomm/context.h>
#include <gdkmm/rgba.h>
#include <gtkmm/widget.h>

namespace platform::gtk {

// The colours the pad is drawn with, made from the theme's so that they
// follow light and dark: every line stands at 3:1 or more against what lies
// beside it, as a control's parts must.
struct PadColors {
  Gdk::RGBA surface;  // the pad's fill, a faint tint of the text colour
  Gdk::RGBA outline;  // the pad's edge, against the window's background
  Gdk::RGBA split;    // the line above the buttons and between them
  Gdk::RGBA area;     // the SmartArea, filled
  Gdk::RGBA focus;    // the focus ring
};

// From a theme's text, background and accent colours.
PadColors MakePadColors(const Gdk::RGBA& text, const Gdk::RGBA& background, const Gdk::RGBA& accent);
// The colours of the widget's current theme.
PadColors ThemePadColors(Gtk::Widget& widget);

// The contrast ratio of two colours as the eye sees them (1 to 21); a
// translucent colour counts as drawn over the other.
double ContrastRatio(const Gdk::RGBA& color, const Gdk::RGBA& background);

// Vector drawings, crisp at any scale factor: the pad's surface over the
// whole width x height, and the SmartArea rectangle on it.
void DrawPad(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height, const PadColors& colors);
void DrawFocusRing(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height, const PadColors& colors);
void DrawSmartArea(const Cairo::RefPtr<Cairo::Context>& cr, double left, double top, double width, double height,
                   const PadColors& colors);

}  // namespace platform::gtk
