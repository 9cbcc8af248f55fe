// The device watcher's names: a selector handed to it, and a device
// directory entry's file name, separated by the first newline.

#include "backends/linux/interface_filter.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "protocol/linux/device_directory.h"

using namespace platform::linux_backend;
using namespace touchpad_protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t newline = text.find('\n');
  const std::string_view selector = text.substr(0, newline);
  const std::string_view fileName = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);

  const auto selected = InterfaceClassFromSelector(selector);
  if (selected) {
    FUZZ_CHECK(selected->size() == kTouchpadInterfaceClass.size());
    // A class read from a selector reads the same from the selector it makes.
    const auto again = InterfaceClassFromSelector("System.Devices.InterfaceClassGuid:=\"" + *selected + "\"");
    FUZZ_CHECK(again == selected);
  }
  const std::string interfaceClass = selected ? *selected : std::string(kTouchpadInterfaceClass);
  for (std::string_view cls : {std::string_view(interfaceClass), selector}) {
    const bool entry = IsInterfaceEntry(fileName, cls);
    if (entry) FUZZ_CHECK(!fileName.empty() && fileName.front() != '.' && fileName.find(cls) != std::string_view::npos);
    const std::string shown = InterfaceDisplayName(fileName, cls);
    FUZZ_CHECK(shown.empty() == fileName.empty());
  }

  // The same two texts as environment values, which end at their first NUL.
  const std::string first(selector);
  const std::string second(fileName);
  const auto dir = DeviceDirectoryFrom(first.c_str(), second.c_str());
  FUZZ_CHECK(dir.has_value() == (first[0] != '\0' || second[0] != '\0'));
  return 0;
}
