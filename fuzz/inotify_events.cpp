// What one read() of the device directory's inotify descriptor returns, and
// the watcher's look at every name in it.

#include "backends/linux/inotify_events.h"

#include <cstdint>
#include <span>

#include "backends/linux/interface_filter.h"
#include "fuzz_check.h"
#include "protocol/linux/device_directory.h"

using namespace platform::linux_backend;
using namespace touchpad_protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const DirectoryChange& change : ParseInotifyEvents({data, size})) {
    const bool named =
        change.kind == DirectoryChange::Kind::Appeared || change.kind == DirectoryChange::Kind::Disappeared;
    FUZZ_CHECK(named != change.name.empty());
    FUZZ_CHECK(change.name.find('\0') == std::string::npos);
    FUZZ_CHECK(change.name.size() <= size);
    if (IsInterfaceEntry(change.name, kTouchpadInterfaceClass))
      FUZZ_CHECK(!InterfaceDisplayName(change.name, kTouchpadInterfaceClass).empty());
  }
  return 0;
}
