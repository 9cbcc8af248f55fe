#include "posix/heap_tuning.h"

#include <malloc.h>

namespace touchpad_protocol {

void KeepLargeBuffersResident() {
  // Frames go up to 1 MiB of payload each way; below this size blocks come
  // from the heap rather than from a fresh mapping per allocation.
  constexpr int kMmapThreshold = 4 * 1024 * 1024;
  // Freed space at the top of a heap stays until this much piles up.
  constexpr int kTrimThreshold = 64 * 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

}  // namespace touchpad_protocol
