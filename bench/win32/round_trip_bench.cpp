// A request's round trip to the installed test driver under Wine: through the
// application's device layer (overlapped, completed on the thread pool, taken
// on a dispatcher) beside a bare DeviceIoControl loop to the same driver (the
// floor), with 1 and 8 requests in flight. Prints microseconds per request.
// Usage: round_trip_bench.exe [requests]   (the test driver installed)
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "backends/win32/interface_watcher.h"
#include "backends/win32/io_control_device.h"
#include "backends/win32/wide_text.h"
#include "platform/failure.h"
#include "testing/headless/manual_dispatcher.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr GUID kTouchpadInterface = {0x0535cf14, 0xaba0, 0x45a4, {0x83, 0x17, 0xe9, 0x17, 0x6e, 0x7a, 0x4f, 0x70}};
constexpr DWORD kBufferSize = 124814;
constexpr DWORD kCode = 0x002A001C;

std::vector<uint8_t> ReadRequest() {
  std::vector<uint8_t> buffer(kBufferSize, 0);
  buffer[0] = 0x07;
  buffer[1] = 0x39;
  return buffer;
}

double Micros(Clock::duration d, int requests) {
  return std::chrono::duration<double, std::micro>(d).count() / requests;
}

// The floor: overlapped DeviceIoControl on a completion port, `depth` kept in flight.
double BareLoop(const std::wstring& path, int requests, int depth) {
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE) std::exit(1);
  HANDLE port = CreateIoCompletionPort(handle, nullptr, 0, 1);
  std::vector<std::vector<uint8_t>> buffers(depth, ReadRequest());
  std::vector<OVERLAPPED> overlapped(depth);
  auto issue = [&](int slot) {
    overlapped[slot] = {};
    buffers[slot][0] = 0x07;
    buffers[slot][1] = 0x39;
    if (!DeviceIoControl(handle, kCode, buffers[slot].data(), kBufferSize, buffers[slot].data(), kBufferSize, nullptr,
                         &overlapped[slot]) &&
        GetLastError() != ERROR_IO_PENDING)
      std::exit(1);
  };
  const auto start = Clock::now();
  int issued = 0, done = 0;
  for (; issued < depth && issued < requests; ++issued) issue(issued);
  while (done < requests) {
    DWORD bytes = 0;
    ULONG_PTR key = 0;
    OVERLAPPED* finished = nullptr;
    if (!GetQueuedCompletionStatus(port, &bytes, &key, &finished, INFINITE)) std::exit(1);
    ++done;
    if (issued < requests) {
      issue(static_cast<int>(finished - overlapped.data()));
      ++issued;
    }
  }
  const auto elapsed = Clock::now() - start;
  CloseHandle(port);
  CloseHandle(handle);
  return Micros(elapsed, requests);
}

// The application's way: CustomDevice::SendIOControlAsync, each answer taken
// on the dispatcher before the next request goes.
double DeviceLayer(const std::string& path, int requests, int depth) {
  platform::headless::ManualDispatcher dispatcher;
  platform::win32::IoControlDeviceBackend backend;
  std::shared_ptr<platform::CustomDevice> device;
  backend.Open(path, platform::DeviceAccessMode::ReadWrite, platform::DeviceSharingMode::Shared)
      .Then(dispatcher,
            [&](platform::AsyncResult<std::shared_ptr<platform::CustomDevice>> opened) { device = opened.Get(); });
  dispatcher.RunUntil([&] { return device != nullptr; });
  if (!device) std::exit(1);
  const platform::IOControlCode code(0x002A, 0x007, platform::IOControlAccessMode::Any,
                                     platform::IOControlBufferingMethod::Buffered);
  int issued = 0, done = 0;
  std::function<void()> issue = [&] {
    auto buffer = std::make_shared<platform::Buffer>(kBufferSize);
    buffer->SetLength(kBufferSize);
    buffer->Bytes()[0] = 0x07;
    buffer->Bytes()[1] = 0x39;
    ++issued;
    device->SendIOControlAsync(code, buffer, buffer).Then(dispatcher, [&, buffer](platform::AsyncResult<uint32_t> r) {
      r.Get();
      ++done;
      if (issued < requests) issue();
    });
  };
  const auto start = Clock::now();
  for (int i = 0; i < depth && i < requests; ++i) issue();
  dispatcher.RunUntil([&] { return done == requests; }, std::chrono::minutes(5));
  return Micros(Clock::now() - start, requests);
}

}  // namespace

int main(int argc, char** argv) {
  const int requests = argc > 1 ? std::atoi(argv[1]) : 2000;
  const auto present = platform::win32::SystemInterfaceWatchFunctions().presentInterfaces(kTouchpadInterface);
  if (!present || present->empty()) {
    std::fputs("no touchpad interface: install the test driver first\n", stderr);
    return 1;
  }
  const std::wstring path = present->front();
  std::printf("%-40s %10s %10s\n", "round trip (us per request, 124814 B)", "1 in flight", "8 in flight");
  try {
    DeviceLayer(platform::win32::Narrow(path), 50, 1);  // warm up
    const double bare1 = BareLoop(path, requests, 1), bare8 = BareLoop(path, requests, 8);
    const double layer1 = DeviceLayer(platform::win32::Narrow(path), requests, 1);
    const double layer8 = DeviceLayer(platform::win32::Narrow(path), requests, 8);
    std::printf("%-40s %10.1f %10.1f\n", "bare DeviceIoControl (the floor)", bare1, bare8);
    std::printf("%-40s %10.1f %10.1f\n", "the application's device layer", layer1, layer8);
  } catch (const platform::FailureException& e) {
    std::fprintf(stderr, "a request failed: 0x%08X\n", static_cast<unsigned>(e.Code()));
    return 1;
  }
  return 0;
}
