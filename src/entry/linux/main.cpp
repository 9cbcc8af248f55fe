#include "app/main.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "entry/linux/desktop_backends.h"
#include "posix/heap_tuning.h"

int main(int argc, char** argv) {
  touchpad_protocol::KeepLargeBuffersResident();
  const std::vector<std::string> arguments(argv, argv + argc);
  // A failure that reaches this far ends the application quietly.
  try {
    orvane_desktop::InstallDesktopBackends(orvane_desktop::InstalledDataPaths());
    return OrvaneTouchpad::Main(arguments);
  } catch (...) {
    return EXIT_FAILURE;
  }
}
