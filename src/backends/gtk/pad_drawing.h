#pragma once

#include <gdkmm/rgba.h>
#include <gtkmm/snapshot.h>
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

// The pad's surface over the whole width x height, its focus ring, and the
// SmartArea rectangle on it, as the toolkit's own colour and border nodes:
// crisp at any scale factor, and drawn by the renderer's programs that the
// window's other controls have made ready already (a drawing of our own
// cost the first frame a program and a texture of its own).
void DrawPad(const Glib::RefPtr<Gtk::Snapshot>& snapshot, double width, double height, const PadColors& colors);
void DrawFocusRing(const Glib::RefPtr<Gtk::Snapshot>& snapshot, double width, double height, const PadColors& colors);
void DrawSmartArea(const Glib::RefPtr<Gtk::Snapshot>& snapshot, double left, double top, double width, double height,
                   const PadColors& colors);

}  // namespace platform::gtk
