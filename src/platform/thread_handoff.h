#pragma once

// GLib hands queued actions from one thread to another under its own locks,
// which ThreadSanitizer cannot see. Marking the handoff tells it that what the
// sender wrote before HandOff is visible after TakeOver on the same address.
#if defined(__SANITIZE_THREAD__)
#define ORVANE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVANE_THREAD_SANITIZER 1
#endif
#endif

#ifdef ORVANE_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace platform {

inline void HandOff([[maybe_unused]] void* data) {
#ifdef ORVANE_THREAD_SANITIZER
  __tsan_release(data);
#endif
}

inline void TakeOver([[maybe_unused]] void* data) {
#ifdef ORVANE_THREAD_SANITIZER
  __tsan_acquire(data);
#endif
}

}  // namespace platform
