/*
 * Allocates the storage once and keeps the length within it.
 */
#include "platform/buffer.h"

#include "platform/failure.h"

namespace platform {

Buffer::Buffer(uint32_t capacity) : capacity_(capacity), bytes_(std::make_unique_for_overwrite<uint8_t[]>(capacity)) {}

void Buffer::SetLength(uint32_t length) {
  // A length equal to the capacity passes.
  if (length > capacity_) ThrowFailure(failure::kInvalidArgument, "buffer length beyond capacity");
  length_ = length;
}

}  // namespace platform
