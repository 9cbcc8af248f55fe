#pragma once

#include <gtkmm/window.h>

#include <functional>

#include "monotonic_clock.h"

namespace desktop_bench {

// Prints "shown <ns>" on stdout once the window has finished painting a frame
// while `ready` held: from then on, what `ready` checks is on screen.
void ReportShownFrame(Gtk::Window& window, std::function<bool()> ready);

}  // namespace desktop_bench
