#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gtk_test {

// GTK started once for the test program, on the X display xvfb-run gives it.
void StartGtk();

// Runs the GLib main loop until `done` holds; false when `timeout` passed first.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Runs everything the main loop has ready now.
void PumpPending();

// The page markup the build produced.
std::filesystem::path MarkupDir();

// Shows `window` and waits until it is on screen and laid out.
bool ShowAndWait(Gtk::Window& window);

// Waits until the widget's window has painted at least one frame after now.
bool WaitForPaint(Gtk::Widget& widget);

// A point of a widget in root-window coordinates, for real X input.
struct ScreenPoint {
  int x = 0, y = 0;
};
ScreenPoint ToScreen(Gtk::Widget& widget, double x, double y);

// Real pointer input through the X server; returns once xdotool has sent it.
void PointerClick(ScreenPoint at);
void PointerDrag(ScreenPoint from, ScreenPoint to);
void PointerMove(ScreenPoint to);
// Real key presses through the X server to the focused window, in xdotool's
// names ("Tab", "shift+Left"), one after another.
void PressKeys(const std::vector<std::string>& keys);

// Gives the window the keyboard focus through the X server, as a window
// manager does when the user switches windows.
void FocusWindow(Gtk::Native& native);

// Asks the window manager to activate the window as a pager or task bar
// does, a request it honours where it may refuse an application's own.
void ActivateWindow(Gtk::Native& native);

// Saves the whole screen as a PNG; returns the path.
std::filesystem::path SaveScreenshot(const std::string& name);

}  // namespace gtk_test
