#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace platform {

// Bytes read whole, with the media type that says how to read them.
class RandomAccessStream : public Object {
 public:
  RandomAccessStream(std::vector<uint8_t> bytes, std::string contentType)
      : bytes_(std::move(bytes)), contentType_(std::move(contentType)) {}
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  const std::string& ContentType() const { return contentType_; }

 private:
  std::vector<uint8_t> bytes_;
  std::string contentType_;
};

// A device's picture, as a device information record hands it out.
using DeviceThumbnail = RandomAccessStream;

}  // namespace platform
