#include "platform/failure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {
std::string Describe(int32_t code, const std::string& message) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<uint32_t>(code));
  return message.empty() ? std::string("failure ") + hex : message + " (" + hex + ")";
}
}  // namespace

FailureException::FailureException(int32_t code, const std::string& message)
    : std::runtime_error(Describe(code, message)), code_(code) {}

void ThrowFailure(int32_t code, const std::string& message) { throw FailureException(code, message); }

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
