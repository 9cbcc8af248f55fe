/*
 * Fills the function table with thin lambdas over the Win32 calls, fixing the arguments the
 * table's signatures leave out. Only submitWork does more: it moves its callable to the heap and
 * hands the pointer to RunWork on a pool thread.
 */
#include "backends/win32/device_io_functions.h"

#include <dbt.h>

#include <memory>
#include <utility>

namespace platform::win32 {
namespace {
// Takes back the pointer submitWork let go of, so the callable is deleted once it has run.
void CALLBACK RunWork(PTP_CALLBACK_INSTANCE, PVOID context) {
  std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(context));
  (*work)();
}

}  // namespace

DeviceIoFunctions SystemDeviceIoFunctions() {
  DeviceIoFunctions f;
  // OPEN_EXISTING means a path that is not there fails instead of being created. Overlapped use
  // depends on the caller passing FILE_FLAG_OVERLAPPED in `flags`.
  f.createFile = [](LPCWSTR path, DWORD access, DWORD share, DWORD flags) {
    return CreateFileW(path, access, share, nullptr, OPEN_EXISTING, flags, nullptr);
  };
  f.closeHandle = [](HANDLE handle) { return CloseHandle(handle); };
  // No byte count is returned here, and Windows requires an OVERLAPPED when that pointer is null,
  // so `overlapped` must not be null.
  f.deviceIoControl = [](HANDLE handle, DWORD code, LPVOID input, DWORD inputSize, LPVOID output, DWORD outputSize,
                         LPOVERLAPPED overlapped) {
    return DeviceIoControl(handle, code, input, inputSize, output, outputSize, nullptr, overlapped);
  };
  f.getLastError = [] { return GetLastError(); };
  f.cancelIo = [](HANDLE handle, LPOVERLAPPED overlapped) { return CancelIoEx(handle, overlapped); };
  f.createThreadpoolIo = [](HANDLE handle, PTP_WIN32_IO_CALLBACK callback, PVOID context) {
    return CreateThreadpoolIo(handle, callback, context, nullptr);
  };
  // Once this mode is set, a request that succeeds at once runs no callback, so its
  // startThreadpoolIo must be balanced with cancelThreadpoolIo.
  f.skipCompletionOnSuccess = [](HANDLE handle) {
    return SetFileCompletionNotificationModes(handle, FILE_SKIP_COMPLETION_PORT_ON_SUCCESS) != FALSE;
  };
  f.startThreadpoolIo = [](PTP_IO io) { StartThreadpoolIo(io); };
  f.cancelThreadpoolIo = [](PTP_IO io) { CancelThreadpoolIo(io); };
  f.closeThreadpoolIo = [](PTP_IO io) { CloseThreadpoolIo(io); };
  f.submitWork = [](std::function<void()> work) {
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    if (!TrySubmitThreadpoolCallback(RunWork, owned.get(), nullptr)) return false;
    // Ownership passes to the pool only after queuing succeeded; on the failure path above,
    // `owned` still frees the callable.
    owned.release();
    return true;
  };
  f.registerHandleNotice = [](HWND window, HANDLE handle) {
    DEV_BROADCAST_HANDLE filter{};
    filter.dbch_size = sizeof filter;
    filter.dbch_devicetype = DBT_DEVTYP_HANDLE;
    filter.dbch_handle = handle;
    return RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  };
  f.registerInterfaceNotice = [](HWND window, const GUID& interfaceClass) {
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = interfaceClass;
    return RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  };
  f.unregisterNotice = [](HDEVNOTIFY notice) { UnregisterDeviceNotification(notice); };
  f.tickCount = [] { return GetTickCount64(); };
  return f;
}

}  // namespace platform::win32
