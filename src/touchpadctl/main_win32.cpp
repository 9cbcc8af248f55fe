#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/win32/interface_watcher.h"
#include "backends/win32/io_control_device.h"
#include "backends/win32/message_dispatcher.h"
#include "backends/win32/wide_text.h"
#include "touchpadctl/tool_main.h"
#include "touchpadctl/translations.h"

int wmain(int argc, wchar_t** argv) {
  // The texts are UTF-8; the console shows them as such, and a pipe gets
  // them as they are.
  SetConsoleOutputCP(CP_UTF8);
  touchpadctl::UseTranslations();
  std::vector<std::string> commandLine;
  for (int i = 0; i < argc; ++i) commandLine.push_back(platform::win32::Narrow(argv[i]));
  return touchpadctl::ToolMain(
      commandLine,
      {.useDevices =
           [] {
             platform::SetCustomDeviceBackend(std::make_shared<platform::win32::IoControlDeviceBackend>());
             platform::SetDeviceWatcherBackend(std::make_shared<platform::win32::InterfaceWatcherBackend>());
           },
       .makeDispatcher = [](std::function<void(std::exception_ptr)> uncaught) -> std::shared_ptr<platform::Dispatcher> {
         // Lives to the end of the process: a request the tool stopped
         // waiting for may still complete on a pool thread and queue its
         // continuation here.
         return std::shared_ptr<platform::Dispatcher>(new platform::win32::MessageDispatcher(std::move(uncaught)),
                                                      [](platform::Dispatcher*) {});
       }});
}
