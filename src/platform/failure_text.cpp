// FailureText where failures carry errno values: the C library's words.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/failure.h"

namespace platform {

std::string FailureText(int32_t code) {
  // Named before the errno range, which holds it too.
  if (code == failure::kDeviceNotFound) return std::strerror(ENODEV);
  const auto bits = static_cast<uint32_t>(code);
  if ((bits & 0xFFFF0000U) == 0x80070000U) return std::strerror(static_cast<int>(bits & 0xFFFFU));
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%08X", bits);
  return hex;
}

}  // namespace platform
