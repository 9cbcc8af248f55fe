/*
 * Turns Win32 error codes into signed failure codes, folding four open errors into one not-found
 * code.
 */
#include "backends/win32/win32_failure.h"

#include <windows.h>

#include "platform/failure.h"

namespace platform::win32 {

// ERROR_ACCESS_DENIED (5) becomes 0x80070005, negative as int32_t; 0 stays 0.
int32_t FailureFromWin32Error(uint32_t error) { return static_cast<int32_t>(HRESULT_FROM_WIN32(error)); }

int32_t OpenFailureFromWin32Error(uint32_t error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return failure::kDeviceNotFound;
    default:
      return FailureFromWin32Error(error);
  }
}

}  // namespace platform::win32
