/*
 * Sets up a page against a running emulator and drives it. The backend is installed before the
 * page is created, and the device is reported last. Waiting goes through Turn, which alternates
 * between the dispatcher and the GLib loop.
 */
#include "page_on_emulator.h"

#include <glib.h>

#include <cstdio>
#include <string>

#include "backends/linux/socket_custom_device.h"
#include "device/touchpad_settings.h"
#include "platform/custom_device.h"

namespace OrvaneTouchpad {

PageOnEmulator::PageOnEmulator() {
  emulator.Start();
  loop = std::make_shared<platform::linux_backend::UiThreadLoop>();
  platform::SetCustomDeviceBackend(std::make_shared<platform::linux_backend::SocketCustomDeviceBackend>(loop));
  page = MainPage::Create();
  ui.watchers->Last()->ReportAdded(emulator.SocketPath());
}

PageOnEmulator::~PageOnEmulator() {
  page.reset();
  MainPage::CurrentPage = nullptr;
  platform::SetCustomDeviceBackend(nullptr);
}

bool PageOnEmulator::ShowsSettings() {
  if (Turn([] { return TouchpadSettings.PageReady; }, std::chrono::seconds(10))) return true;
  std::fprintf(stderr, "the page never showed the emulator's settings\n");
  return false;
}

bool PageOnEmulator::Turn(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  bool expired = false;
  const guint deadline = g_timeout_add(
      static_cast<guint>(timeout.count()),
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  for (;;) {
    ui.dispatcher->RunPending();
    if (done() || expired) break;
    // Blocks until a source is ready; the timer above guarantees a wake-up even when nothing else
    // happens.
    g_main_context_iteration(nullptr, TRUE);
  }
  // An expired timer has already removed itself. A live one must go, because it points at a local
  // variable.
  if (!expired) g_source_remove(deadline);
  return done();
}

long PageOnEmulator::RequestsAnswered() const {
  const std::string status = emulator.Control("status");
  const auto at = status.find("requests ");
  // Skips the nine characters of "requests ", so "requests 42" gives 42.
  return at == std::string::npos ? -1 : std::stol(status.substr(at + 9));
}

}  // namespace OrvaneTouchpad
