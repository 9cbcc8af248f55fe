#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::linux_backend {

// The interface class a selector names, from the one form selectors take
// here: System.Devices.InterfaceClassGuid:="{...}". Anything else selects
// nothing.
std::optional<std::string> InterfaceClassFromSelector(std::string_view selector);

// Whether a device directory entry publishes an interface of this class:
// its name contains the class text exactly, and it is no hidden or
// half-made entry.
bool IsInterfaceEntry(std::string_view fileName, std::string_view interfaceClass);

// What a person sees for an interface: the file name without the class text
// and the socket suffix ("touchpad0-{...}.sock" -> "touchpad0").
std::string InterfaceDisplayName(std::string_view fileName, std::string_view interfaceClass);

}  // namespace platform::linux_backend
