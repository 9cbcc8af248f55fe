/*
 * Prepares the process on Linux and hands the arguments to the shared tool code, with callbacks
 * that install the socket backends and build a GLib dispatcher. What that code returns is the exit
 * status.
 */
#include <memory>
#include <string>
#include <vector>

#include "backends/glib/glib_dispatcher.h"
#include "backends/linux/socket_backends.h"
#include "posix/heap_tuning.h"
#include "touchpadctl/tool_main.h"
#include "touchpadctl/translations.h"

int main(int argc, char** argv) {
  touchpad_protocol::KeepLargeBuffersResident();
  touchpadctl::UseTranslations();
  return touchpadctl::ToolMain(
      std::vector<std::string>(argv, argv + argc),
      {.useDevices = [] { platform::linux_backend::UseSocketDeviceBackends(); },
       .makeDispatcher = [](std::function<void(std::exception_ptr)> uncaught) -> std::shared_ptr<platform::Dispatcher> {
         // The declared return type converts this to a pointer to the interface.
         return std::make_shared<platform::glib::GLibDispatcher>(std::move(uncaught));
       }});
}
