#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace platform {

// A byte buffer of fixed capacity with a settable Length, as device I/O takes it.
// The bytes start unset: whoever fills a buffer writes every byte it means.
class Buffer {
 public:
  explicit Buffer(uint32_t capacity);

  uint32_t Capacity() const { return capacity_; }
  uint32_t Length() const { return length_; }
  void SetLength(uint32_t length);  // fails with kInvalidArgument beyond the capacity

  std::span<uint8_t> Bytes() { return {bytes_.get(), capacity_}; }
  std::span<const uint8_t> Bytes() const { return {bytes_.get(), capacity_}; }

 private:
  uint32_t capacity_;
  uint32_t length_ = 0;
  std::unique_ptr<uint8_t[]> bytes_;
};

}  // namespace platform
