/*
 * Checks and packs the parts of a device-control code into one 32-bit value at construction.
 */
#include "platform/io_control_code.h"

#include "platform/failure.h"

namespace platform {

IOControlCode::IOControlCode(uint16_t deviceType, uint16_t function, IOControlAccessMode accessMode,
                             IOControlBufferingMethod bufferingMethod) {
  if (function > 0xFFF) ThrowFailure(failure::kInvalidArgument, "I/O control function beyond 12 bits");
  // Device type 0x22 with function 0x800, Any and Buffered gives 0x00222000.
  code_ = (uint32_t{deviceType} << 16) | (static_cast<uint32_t>(accessMode) << 14) | (uint32_t{function} << 2) |
          static_cast<uint32_t>(bufferingMethod);
}

}  // namespace platform
