/*
 * Lets a test drive real GTK windows through the X server. Commands run as child processes, mostly
 * xdotool, and block the calling thread, so GTK handles the resulting events only when the main
 * context is pumped afterwards. StartGtk has to come before any window, and a window must be shown
 * before ToScreen or the focus functions, which need its surface.
 */
#include "gtk_session.h"

#include <gdk/x11/gdkx.h>
#include <glibmm/spawn.h>
#include <gtkmm/init.h>
#include <gtkmm/native.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace gtk_test {
namespace {
// A non-zero exit status becomes an exception carrying the tool's stderr. argv must not be empty,
// as its first entry names the program.
std::string Run(const std::vector<std::string>& argv) {
  std::string out, err;
  int status = 0;
  Glib::spawn_sync("", argv, Glib::SpawnFlags::SEARCH_PATH, {}, &out, &err, &status);
  if (status != 0) throw std::runtime_error(argv.front() + " failed: " + err);
  return out;
}

std::string Text(int value) { return std::to_string(value); }

ScreenPoint WindowOrigin(Gtk::Native& native) {
  const auto xid = gdk_x11_surface_get_xid(native.get_surface()->gobj());
  std::istringstream geometry(Run({"xdotool", "getwindowgeometry", "--shell", std::to_string(xid)}));
  ScreenPoint origin;
  // The --shell output has one KEY=value per line, so "X=120" sets x to 120; lines with other keys
  // are passed over.
  for (std::string line; std::getline(geometry, line);) {
    if (line.starts_with("X=")) origin.x = std::stoi(line.substr(2));
    if (line.starts_with("Y=")) origin.y = std::stoi(line.substr(2));
  }
  return origin;
}
}  // namespace

void StartGtk() {
  static const bool started = [] {
    gtk_init();
    Gtk::init_gtkmm_internals();
    return true;
  }();
  (void)started;
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so one that already holds succeeds even with a zero
  // timeout.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Sleeping a millisecond when nothing was dispatched keeps the wait from spinning.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

void PumpPending() {
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

std::filesystem::path MarkupDir() { return ORVANE_MARKUP_DIR; }

bool ShowAndWait(Gtk::Window& window) {
  window.present();
  return PumpUntil([&] {
    return window.get_mapped() && window.get_width() > 0 && window.get_child() && window.get_child()->get_width() > 0;
  });
}

bool WaitForPaint(Gtk::Widget& widget) {
  int ticks = 0;
  widget.queue_draw();
  const auto id = widget.add_tick_callback([&ticks](const Glib::RefPtr<Gdk::FrameClock>&) {
    ++ticks;
    return true;
  });
  // The second tick comes after the frame of the first has been painted.
  const bool painted = PumpUntil([&] { return ticks >= 2; });
  // The callback holds a reference to the local ticks, so it must be gone before this function
  // returns, after a timeout too.
  widget.remove_tick_callback(id);
  PumpPending();
  return painted;
}

// Adds up three offsets: widget within its native, native within its surface, surface on the
// screen. With nx 30, sx 12 and origin.x 100 the result is x 142; fractions are cut off.
ScreenPoint ToScreen(Gtk::Widget& widget, double x, double y) {
  auto* native = widget.get_native();
  double nx = 0, ny = 0, sx = 0, sy = 0;
  widget.translate_coordinates(*dynamic_cast<Gtk::Widget*>(native), x, y, nx, ny);
  native->get_surface_transform(sx, sy);
  const auto origin = WindowOrigin(*native);
  return {origin.x + static_cast<int>(nx + sx), origin.y + static_cast<int>(ny + sy)};
}

void PointerClick(ScreenPoint at) { Run({"xdotool", "mousemove", "--sync", Text(at.x), Text(at.y), "click", "1"}); }

void FocusWindow(Gtk::Native& native) {
  Run({"xdotool", "windowfocus", "--sync", std::to_string(gdk_x11_surface_get_xid(native.get_surface()->gobj()))});
}

void ActivateWindow(Gtk::Native& native) {
  Run({"xdotool", "windowactivate", std::to_string(gdk_x11_surface_get_xid(native.get_surface()->gobj()))});
}

void PointerMove(ScreenPoint to) { Run({"xdotool", "mousemove", "--sync", Text(to.x), Text(to.y)}); }

void PressKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> argv = {"xdotool", "key"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  Run(argv);
}

void PointerDrag(ScreenPoint from, ScreenPoint to) {
  // Gives two moves while the button is held; a drag from x 10 to 31 passes through 20.
  const ScreenPoint middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
  Run({"xdotool", "mousemove", "--sync", Text(from.x), Text(from.y), "mousedown", "1", "mousemove", "--sync",
       Text(middle.x), Text(middle.y), "mousemove", "--sync", Text(to.x), Text(to.y), "mouseup", "1"});
}

std::filesystem::path SaveScreenshot(const std::string& name) {
  const std::filesystem::path dir = ORVANE_TEST_ARTIFACT_DIR;
  std::filesystem::create_directories(dir);
  const auto path = dir / (name + ".png");
  Run({"import", "-window", "root", path.string()});
  return path;
}

}  // namespace gtk_test
