/*
 * Turns the raw bytes of an inotify read into directory changes, in the order the records came. A
 * loop walks the variable-length records, and a classifier on each mask picks the kind of change
 * or drops the record. Nothing is kept between calls.
 */
#include "backends/linux/inotify_events.h"

#include <sys/inotify.h>

#include <cstring>
#include <optional>

namespace platform::linux_backend {
namespace {

// What concerns the whole watch is tested before what concerns one entry. A rename into the
// directory counts as an appearance, like a creation. Deleting the directory sends IN_DELETE_SELF
// and then IN_IGNORED, so DirectoryGone can come twice.
std::optional<DirectoryChange::Kind> KindOf(uint32_t mask) {
  if (mask & IN_Q_OVERFLOW) return DirectoryChange::Kind::Overflow;
  if (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) return DirectoryChange::Kind::DirectoryGone;
  if (mask & (IN_CREATE | IN_MOVED_TO)) return DirectoryChange::Kind::Appeared;
  if (mask & (IN_DELETE | IN_MOVED_FROM)) return DirectoryChange::Kind::Disappeared;
  return std::nullopt;
}

}  // namespace

std::vector<DirectoryChange> ParseInotifyEvents(std::span<const uint8_t> bytes) {
  std::vector<DirectoryChange> changes;
  size_t offset = 0;
  while (bytes.size() - offset >= sizeof(inotify_event)) {
    inotify_event event;
    // Copied out, since a byte buffer need not be aligned for the struct.
    std::memcpy(&event, bytes.data() + offset, sizeof event);
    const size_t nameStart = offset + sizeof event;
    if (event.len > bytes.size() - nameStart) break;
    const auto* name = reinterpret_cast<const char*>(bytes.data() + nameStart);
    // The kernel pads names with NULs up to `len`.
    const std::string entry(name, strnlen(name, event.len));
    // Moved on before the kind is looked at, so a skipped record cannot stall the loop. With a
    // 16-byte header and `len` 16, the next record starts at 32.
    offset = nameStart + event.len;
    if (auto kind = KindOf(event.mask)) {
      const bool named = *kind == DirectoryChange::Kind::Appeared || *kind == DirectoryChange::Kind::Disappeared;
      if (named && entry.empty()) continue;
      changes.push_back({*kind, named ? entry : std::string()});
    }
  }
  return changes;
}

}  // namespace platform::linux_backend
