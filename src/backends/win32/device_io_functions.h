#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>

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
  // CancelIoEx: asks the driver to give up one request on the handle, or all
  // of them for a null OVERLAPPED.
  std::function<BOOL(HANDLE, LPOVERLAPPED)> cancelIo;
  std::function<PTP_IO(HANDLE, PTP_WIN32_IO_CALLBACK, PVOID context)> createThreadpoolIo;
  // Asks that an I/O control the driver answers at once queue no completion:
  // its result is then taken where the call returns. False when the system
  // will not; every completion then goes through the pool.
  std::function<bool(HANDLE)> skipCompletionOnSuccess;
  std::function<void(PTP_IO)> startThreadpoolIo;
  std::function<void(PTP_IO)> cancelThreadpoolIo;
  std::function<void(PTP_IO)> closeThreadpoolIo;
  // Asks for DBT_DEVTYP_HANDLE notices about the handle's device on `window`.
  // Either may be empty: handles are then not watched.
  std::function<HDEVNOTIFY(HWND window, HANDLE)> registerHandleNotice;
  // Asks for arrivals and removals of the class's interfaces on `window`.
  // May be empty.
  std::function<HDEVNOTIFY(HWND window, const GUID& interfaceClass)> registerInterfaceNotice;
  std::function<void(HDEVNOTIFY)> unregisterNotice;
  // Runs work on a thread of the pool; false when it could not be queued.
  std::function<bool(std::function<void()>)> submitWork;
  // A monotonic clock in milliseconds.
  std::function<ULONGLONG()> tickCount;
};

// The real calls.
DeviceIoFunctions SystemDeviceIoFunctions();

}  // namespace platform::win32
