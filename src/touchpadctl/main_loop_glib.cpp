/*
 * Runs one iteration of GLib's default context, sleeping until something is ready.
 */
#include <glib.h>

#include "touchpadctl/loop_wait.h"

namespace touchpadctl {

void TurnMainLoop() { g_main_context_iteration(nullptr, TRUE); }

}  // namespace touchpadctl
