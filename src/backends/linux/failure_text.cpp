// FailureText where failures carry errno values: the C library's words.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/failure.h"

namespace platform {

std::string FailureText(int32_t code) {
  // Tested before the category, so this code reads as a missing device whatever category its
  // number falls in.
  if (code == failure::kDeviceNotFound) return std::strerror(ENODEV);
  const uint32_t number = failure::NumberOf(code);
  // The longest text, "Windows error 4294967295 (0xFFFFFFFF)", takes 37 characters and a NUL, so
  // nothing is cut.
  char text[48];
  switch (failure::CategoryOf(code)) {
    case failure::Category::Errno:
      return std::strerror(static_cast<int>(number));
    case failure::Category::Windows:
      // The decimal is the number taken out of the code; the hexadecimal is the whole code.
      std::snprintf(text, sizeof text, "Windows error %u (0x%08X)", number, static_cast<uint32_t>(code));
      return text;
    case failure::Category::DriverStatus:
      std::snprintf(text, sizeof text, "driver status 0x%08X", number);
      return text;
    case failure::Category::Other:
      break;
  }
  std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(code));
  return text;
}

}  // namespace platform
