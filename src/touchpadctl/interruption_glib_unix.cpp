#include <glib-unix.h>

#include <csignal>

#include "touchpadctl/interruption.h"

namespace touchpadctl {

struct Interruption::Handlers {
  bool requested = false;
  guint interrupt = 0;
  guint terminate = 0;
};

namespace {

gboolean SetRequested(gpointer requested) {
  *static_cast<bool*>(requested) = true;
  return G_SOURCE_CONTINUE;
}

}  // namespace

Interruption::Interruption() : handlers_(std::make_unique<Handlers>()) {
  // GLib turns the signal into an event of the loop: the handler itself does
  // nothing a signal handler may not.
  handlers_->interrupt = g_unix_signal_add(SIGINT, SetRequested, &handlers_->requested);
  handlers_->terminate = g_unix_signal_add(SIGTERM, SetRequested, &handlers_->requested);
}

Interruption::~Interruption() {
  g_source_remove(handlers_->interrupt);
  g_source_remove(handlers_->terminate);
}

bool Interruption::Requested() const { return handlers_->requested; }

}  // namespace touchpadctl
