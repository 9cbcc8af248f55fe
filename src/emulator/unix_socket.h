#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "posix/unique_fd.h"

namespace touchpad_emulator {

// Checks the folder that holds the sockets, creating it (0700) when missing.
// Refuses one that is not a real directory owned by this user, or that
// others may write to. Returns an error text or nothing.
std::optional<std::string> PrepareSocketDirectory(const std::string& path);

// Binds and listens at `path` (mode 0600, non-blocking) such that the name
// appears only once the socket is ready: it is bound under a hidden
// temporary name and renamed into place. Returns the descriptor, or none
// with `error` set.
posix::UniqueFd ListenAt(const std::string& path, std::string& error);

// The user id at the other end of a connected socket.
std::optional<uid_t> PeerUid(int fd);
// Same user or root.
bool IsTrustedPeer(uid_t peer);

}  // namespace touchpad_emulator
