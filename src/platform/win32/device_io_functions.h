#pragma once

#include <windows.h>

#include <functional>

namespace platform::win32 {

// The Windows calls the device backend makes, in one table so a test can put
// fakes in their place: no driver answers the touchpad's control code under
// Wine or on a machine without the touchpad.
struct DeviceIoFunctions {
  std::function<HANDLE(LPCWSTR path, DWORD access, DWORD share, DWORD flags)> createFile;
  std::function<BOOL(HANDLE)> closeHandle;
  std::function<BOOL(HANDLE, DWORD code, LPVOID input, DWORD inputSize, LPVOID output, DWORD outputSize,
                     LPOVERLAPPED overlapped)>
      deviceIoControl;
  std::function<DWORD()> getLastError;
  std::function<PTP_IO(HANDLE, PTP_WIN32_IO_CALLBACK, PVOID context)> createThreadpoolIo;
  std::function<void(PTP_IO)> startThreadpoolIo;
  std::function<void(PTP_IO)> cancelThreadpoolIo;
  std::function<void(PTP_IO)> closeThreadpoolIo;
  // Runs work on a thread of the pool; false when it could not be queued.
  std::function<bool(std::function<void()>)> submitWork;
};

// The real calls.
DeviceIoFunctions SystemDeviceIoFunctions();

}  // namespace platform::win32
