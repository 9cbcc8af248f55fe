/*
 * Starts the Linux program: installs the desktop backends, then hands the command line to the
 * application and returns its status as the exit code. An exception from either step ends as a
 * message on stderr and EXIT_FAILURE.
 */
#include "app/main.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "entry/linux/desktop_backends.h"
#include "posix/heap_tuning.h"

namespace {
// There is no page yet to show a failure on: stderr says why.
int StartFailed(const std::string& why) {
  std::cerr << "orvane-touchpad: the touchpad settings could not start: " << why << std::endl;
  return EXIT_FAILURE;
}
}  // namespace

int main(int argc, char** argv) {
  touchpad_protocol::KeepLargeBuffersResident();
  const std::vector<std::string> arguments(argv, argv + argc);
  try {
    orvane_desktop::InstallDesktopBackends(orvane_desktop::InstalledDataPaths());
    return OrvaneTouchpad::Main(arguments);
  } catch (const std::exception& failure) {
    return StartFailed(failure.what());
  } catch (...) {
    return StartFailed("an unknown failure");
  }
}
