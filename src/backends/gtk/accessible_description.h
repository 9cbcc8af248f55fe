#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <string>

namespace platform::gtk {

// What a screen reader hears as a widget's description. GTK 4.8 sends no
// value or alert events that Orca speaks, but Orca speaks a description
// change of the focused widget: a slider's value in words and the area the
// pad's picture shows go there, and so, for a moment, does news the page
// announces. The widget's own description comes back after the news.
//
// The own description is `value` followed by `help` (what the control is
// for, or its keys) whenever the focus comes to the widget, so both are
// heard once; a change of value while it keeps the focus says the value
// alone.
void SetOwnDescription(Gtk::Widget& widget, const std::string& value, const std::string& help = {});

// Says `message` through `widget` (the focused one), then gives the widget
// its own description back, or none when it has none.
void AnnounceThrough(Gtk::Widget& widget, const std::string& message);

// The window tells when its focus moved: news said through a control that
// has just taken the focus waits until Orca has told of the focus, or Orca
// reads it with the focus and again as a change.
void FollowFocusChanges(Gtk::Window& window);

// Whether `widget` is saying news now, for tests.
bool IsAnnouncing(const Gtk::Widget& widget);

}  // namespace platform::gtk
