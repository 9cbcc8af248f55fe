#pragma once

#include <cstdint>

namespace platform::win32 {

// The platform failure code of a Win32 error, in HRESULT_FROM_WIN32's shape.
int32_t FailureFromWin32Error(uint32_t error);

// The same for a failed open: a path nothing answers at is kDeviceNotFound,
// as CustomDevice::FromIdAsync promises.
int32_t OpenFailureFromWin32Error(uint32_t error);

}  // namespace platform::win32
