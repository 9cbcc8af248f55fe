#pragma once

#include <optional>
#include <string>

namespace touchpad_emulator {

// Tells whoever started the emulator that its sockets are published: writes
// "READY=1\n" to `readyFd` and closes it, and sends the service manager's
// readiness datagram to $NOTIFY_SOCKET when that is set. Returns an error
// text for a notification that could not be delivered.
std::optional<std::string> AnnounceReady(std::optional<int> readyFd, const char* notifySocket);

}  // namespace touchpad_emulator
