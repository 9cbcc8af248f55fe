#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// 32-bit failure codes in the platform's HRESULT shape, so a code keeps its
// meaning when it crosses the platform boundary and comes back.
namespace failure {
inline constexpr int32_t kNotImplemented = static_cast<int32_t>(0x80004001);
inline constexpr int32_t kInvalidCast = static_cast<int32_t>(0x80004002);
inline constexpr int32_t kNullReference = static_cast<int32_t>(0x80004003);
inline constexpr int32_t kGeneric = static_cast<int32_t>(0x80004005);
inline constexpr int32_t kOutOfBounds = static_cast<int32_t>(0x8000000B);  // also: key not found
inline constexpr int32_t kAccessDenied = static_cast<int32_t>(0x80070005);
inline constexpr int32_t kInvalidArgument = static_cast<int32_t>(0x80070057);
inline constexpr int32_t kDeviceNotFound = static_cast<int32_t>(0x8007048F);
inline constexpr int32_t kClassNotRegistered = static_cast<int32_t>(0x80040154);

// The code for an errno value reported by a device or its driver.
constexpr int32_t FromErrno(int err) {
  return static_cast<int32_t>(0x80070000U | (static_cast<uint32_t>(err) & 0xFFFFU));
}
}  // namespace failure

// A failed platform call. Carries the failure code; the message is for
// people reading a crash, never shown by the application.
class FailureException : public std::runtime_error {
 public:
  explicit FailureException(int32_t code, const std::string& message = {});
  int32_t Code() const noexcept { return code_; }

 private:
  int32_t code_;
};

[[noreturn]] void ThrowFailure(int32_t code, const std::string& message = {});

// What a failure code means, in words for the user (in the user's language
// where the system translates them). Codes made from errno values read as
// the system's own error text; others as their number.
std::string FailureText(int32_t code);

}  // namespace platform
