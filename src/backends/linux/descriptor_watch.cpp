/*
 * Calls a function from a GLib main loop when a file descriptor meets a condition. The watch owns
 * one reference to the source, and the source owns the callback.
 */
#include "backends/linux/descriptor_watch.h"

#include <glib-unix.h>

#include <memory>
#include <utility>

namespace platform::linux_backend {
namespace {
gboolean CallReady(gint, GIOCondition condition, gpointer data) {
  (*static_cast<DescriptorWatch::Ready*>(data))(static_cast<Glib::IOCondition>(condition));
  return G_SOURCE_CONTINUE;
}

void DeleteReady(gpointer data) { delete static_cast<DescriptorWatch::Ready*>(data); }
}  // namespace

DescriptorWatch::DescriptorWatch(const Glib::RefPtr<Glib::MainContext>& context, int fd, Glib::IOCondition condition,
                                 Ready ready)
    : source_(g_unix_fd_source_new(fd, static_cast<GIOCondition>(condition))) {
  auto callback = std::make_unique<Ready>(std::move(ready));
  // GLib calls an fd source's callback with CallReady's signature, hence the cast. DeleteReady
  // frees the released callback once the source lets it go.
  g_source_set_callback(source_, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(CallReady)),
                        callback.release(), DeleteReady);
  // Lets the source fire again in a nested main loop while its own callback is still running.
  g_source_set_can_recurse(source_, TRUE);
  g_source_attach(source_, context->gobj());
}

DescriptorWatch::DescriptorWatch(DescriptorWatch&& other) noexcept : source_(std::exchange(other.source_, nullptr)) {}

DescriptorWatch& DescriptorWatch::operator=(DescriptorWatch&& other) noexcept {
  if (this != &other) {
    Stop();
    source_ = std::exchange(other.source_, nullptr);
  }
  return *this;
}

void DescriptorWatch::Stop() {
  if (!source_) return;
  // Cleared first, so a second Stop finds null and returns. Destroying detaches the source from
  // its context, and the unref then drops the watch's own reference.
  GSource* source = std::exchange(source_, nullptr);
  g_source_destroy(source);
  g_source_unref(source);
}

}  // namespace platform::linux_backend
