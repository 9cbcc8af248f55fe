#pragma once

#include <cstdint>

namespace platform {

enum class IOControlAccessMode : uint32_t { Any = 0, Read = 1, Write = 2, ReadWrite = 3 };
enum class IOControlBufferingMethod : uint32_t { Buffered = 0, DirectInput = 1, DirectOutput = 2, Neither = 3 };

// An I/O control code in the classic device-control layout: device type in
// bits 16-31, access in bits 14-15, function in bits 2-13, method in bits 0-1.
class IOControlCode {
 public:
  // Fails with kInvalidArgument when the function does not fit its 12 bits.
  IOControlCode(uint16_t deviceType, uint16_t function, IOControlAccessMode accessMode,
                IOControlBufferingMethod bufferingMethod);

  uint32_t ControlCode() const { return code_; }

 private:
  uint32_t code_;
};

}  // namespace platform
