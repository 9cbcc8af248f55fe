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

// Where a code's number comes from. Each source has a range of its own, so
// one number never means two errors: EIO (5) and the Windows error 5, access
// denied, were once packed into the same code.
enum class Category {
  Errno,         // a POSIX errno value, from the system or the device's answer
  Windows,       // a Windows error, in the shape 0x8007xxxx
  DriverStatus,  // the driver's own status (NTSTATUS), its facility bit set
  Other,         // any other code above, by its number
};

// errno values carry the customer bit and a facility of their own (0x0FE),
// which no system code uses.
inline constexpr uint32_t kErrnoBase = 0xA0FE0000U;

constexpr int32_t FromErrno(int err) {
  return static_cast<int32_t>(kErrnoBase | (static_cast<uint32_t>(err) & 0xFFFFU));
}
constexpr int32_t FromWindowsError(uint32_t error) { return static_cast<int32_t>(0x80070000U | (error & 0xFFFFU)); }
constexpr int32_t FromDriverStatus(uint32_t status) { return static_cast<int32_t>(status | 0x10000000U); }

constexpr Category CategoryOf(int32_t code) {
  const auto bits = static_cast<uint32_t>(code);
  if ((bits & 0xFFFF0000U) == kErrnoBase) return Category::Errno;
  if ((bits & 0xFFFF0000U) == 0x80070000U) return Category::Windows;
  if ((bits & 0x10000000U) != 0) return Category::DriverStatus;
  return Category::Other;
}
// The errno value, the Windows error or the driver's status a code carries.
constexpr uint32_t NumberOf(int32_t code) {
  const auto bits = static_cast<uint32_t>(code);
  switch (CategoryOf(code)) {
    case Category::Errno:
    case Category::Windows:
      return bits & 0xFFFFU;
    case Category::DriverStatus:
      return bits & ~0x10000000U;
    case Category::Other:
      break;
  }
  return bits;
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

// What a failure code means, in the system's own words (in the user's
// language where the system translates them), for the detail line under a
// message: errno values as the C library's text, Windows errors as the
// system's message where it has one, anything else by its category and number.
std::string FailureText(int32_t code);

}  // namespace platform
