/*
 * Builds the exception for a failed platform call, writing the code into the message text as well
 * as keeping it for Code().
 */
#include "platform/failure.h"

#include <cstdio>

namespace platform {
namespace {
// kInvalidArgument with "bad id" gives "bad id (0x80070057)"; with an empty message it gives
// "failure 0x80070057".
std::string Describe(int32_t code, const std::string& message) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<uint32_t>(code));
  return message.empty() ? std::string("failure ") + hex : message + " (" + hex + ")";
}
}  // namespace

FailureException::FailureException(int32_t code, const std::string& message)
    : std::runtime_error(Describe(code, message)), code_(code) {}

void ThrowFailure(int32_t code, const std::string& message) { throw FailureException(code, message); }

}  // namespace platform
