#pragma once

#include <cairomm/context.h>
#include <gdkmm/rgba.h>
#include <gtkmm/widget.h>

namespace platform::gtk {

// The theme's colours the pad is drawn with, so it follows light and dark.
struct PadColors {
  Gdk::RGBA foreground;
  Gdk::RGBA accent;
};

// The colours of the widget's current theme.
PadColors ThemePadColors(Gtk::Widget& widget);

// Vector drawings, crisp at any scale factor: the pad's surface over the
// whole width x height, and the SmartArea rectangle on it.
void DrawPad(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height, const PadColors& colors);
void DrawFocusRing(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height, const PadColors& colors);
void DrawSmartArea(const Cairo::RefPtr<Cairo::Context>& cr, double left, double top, double width, double height,
                   const PadColors& colors);

}  // namespace platform::gtk
