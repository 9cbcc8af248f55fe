// What a page's request costs against the installed test driver under Wine:
// the page's request path (open the interface by its id, send the I/O control
// in the open's continuation, take the answer in the next one, every step on
// the page's message-loop dispatcher) beside a bare DeviceIoControl loop on
// one handle (the floor), 1 and 8 requests in flight. The two alternate round
// by round; the figure is each one's median over the rounds, and the ratio of
// the medians.
// Usage: round_trip_bench.exe [requests per round] [rounds]   (the test driver installed)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/win32/interface_watcher.h"
#include "backends/win32/io_control_device.h"
#include "backends/win32/message_dispatcher.h"
#include "backends/win32/touchpad_interface_class.h"
#include "backends/win32/wide_text.h"
#include "platform/failure.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr GUID kTouchpadInterface = platform::win32::kTouchpadInterfaceClass;
constexpr DWORD kBufferSize = 124814;
constexpr DWORD kCode = 0x002A001C;

double Micros(Clock::duration d, int requests) {
  return std::chrono::duration<double, std::micro>(d).count() / requests;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s (error %lu)\n", what, GetLastError());
  std::exit(1);
}

// The floor: overlapped DeviceIoControl on a completion port, `depth` kept in
// flight, each request a fresh buffer like the page's.
class BareLoop {
 public:
  explicit BareLoop(const std::wstring& path) {
    handle_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) Fail("cannot open the interface");
    port_ = CreateIoCompletionPort(handle_, nullptr, 0, 1);
    if (!port_) Fail("cannot make a completion port");
  }
  ~BareLoop() {
    CloseHandle(port_);
    CloseHandle(handle_);
  }

  double Run(int requests, int depth) {
    std::vector<std::vector<uint8_t>> buffers(depth);
    std::vector<OVERLAPPED> overlapped(depth);
    auto issue = [&](int slot) {
      overlapped[slot] = {};
      buffers[slot].assign(kBufferSize, 0);
      buffers[slot][0] = 0x07;
      buffers[slot][1] = 0x39;
      if (!DeviceIoControl(handle_, kCode, buffers[slot].data(), kBufferSize, buffers[slot].data(), kBufferSize,
                           nullptr, &overlapped[slot]) &&
          GetLastError() != ERROR_IO_PENDING)
        Fail("a bare request failed");
    };
    const auto start = Clock::now();
    int issued = 0, done = 0;
    for (; issued < depth && issued < requests; ++issued) issue(issued);
    while (done < requests) {
      DWORD bytes = 0;
      ULONG_PTR key = 0;
      OVERLAPPED* finished = nullptr;
      if (!GetQueuedCompletionStatus(port_, &bytes, &key, &finished, INFINITE)) Fail("a bare request failed");
      ++done;
      if (issued < requests) {
        issue(static_cast<int>(finished - overlapped.data()));
        ++issued;
      }
    }
    return Micros(Clock::now() - start, requests);
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  HANDLE port_ = nullptr;
};

// The page's way, as a settings read goes: CustomDevice::FromIdAsync, the
// send step in its continuation, the answer taken in the next one, on the
// page's dispatcher, driven by a message loop like the window's.
class PagePath {
 public:
  explicit PagePath(std::string id) : id_(std::move(id)) { platform::SetCustomDeviceBackend(backend_); }

  double Run(int requests, int depth) {
    issued_ = done_ = 0;
    requests_ = requests;
    const auto start = Clock::now();
    for (int i = 0; i < depth && i < requests; ++i) Issue();
    MSG message;
    while (done_ < requests_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (failed_) Fail("a request of the page's path failed");
    return Micros(Clock::now() - start, requests);
  }

 private:
  void Issue() {
    ++issued_;
    ++sent_;
    platform::CustomDevice::FromIdAsync(id_, platform::DeviceAccessMode::ReadWrite, platform::DeviceSharingMode::Shared)
        .Then(dispatcher_, [this](platform::AsyncResult<std::shared_ptr<platform::CustomDevice>> opened) {
          try {
            auto buffer = std::make_shared<platform::Buffer>(kBufferSize);
            buffer->SetLength(kBufferSize);
            buffer->Bytes()[0] = 0x07;
            buffer->Bytes()[1] = 0x39;
            auto sent = opened.Get()->SendIOControlAsync(code_, buffer, buffer);
            endedAtCall_ += sent.IsCompleted();
            sent.Then(dispatcher_, [this, buffer](auto answered) { Ended([&] { answered.Get(); }); });
          } catch (const platform::FailureException&) {
            Ended([] { throw; });
          }
        });
  }

  template <class Take>
  void Ended(Take take) {
    try {
      take();
    } catch (const platform::FailureException&) {
      failed_ = true;
    }
    ++done_;
    if (issued_ < requests_) Issue();
  }

  std::string id_;
  std::shared_ptr<platform::win32::IoControlDeviceBackend> backend_ =
      std::make_shared<platform::win32::IoControlDeviceBackend>();
  platform::win32::MessageDispatcher dispatcher_{[](std::exception_ptr) { Fail("an action threw"); }};
  const platform::IOControlCode code_{0x002A, 0x007, platform::IOControlAccessMode::Any,
                                      platform::IOControlBufferingMethod::Buffered};
  int issued_ = 0, done_ = 0, requests_ = 0;
  bool failed_ = false;

 public:
  // Requests that ended where they were sent, without the thread pool.
  long endedAtCall_ = 0, sent_ = 0;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int requests = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  const auto present = platform::win32::SystemInterfaceWatchFunctions().presentInterfaces(kTouchpadInterface);
  if (!present || present->empty()) {
    std::fputs("no touchpad interface: install the test driver first\n", stderr);
    return 1;
  }
  BareLoop bare(present->front());
  PagePath page(platform::win32::Narrow(present->front()));
  bare.Run(50, 1);  // warm up, the page's first open included
  page.Run(50, 1);
  const int depths[] = {1, 8};
  std::vector<double> floor[2], path[2];
  for (int round = 0; round < rounds; ++round) {
    for (int d = 0; d < 2; ++d) {
      // Which goes first alternates too, so neither always runs warmer.
      if (round % 2) {
        floor[d].push_back(bare.Run(requests, depths[d]));
        path[d].push_back(page.Run(requests, depths[d]));
      } else {
        path[d].push_back(page.Run(requests, depths[d]));
        floor[d].push_back(bare.Run(requests, depths[d]));
      }
    }
  }
  std::printf("round trip, us per request (124814 B), median of %d rounds of %d\n", rounds, requests);
  std::printf("%-44s %12s %12s\n", "", "1 in flight", "8 in flight");
  std::printf("%-44s %12.1f %12.1f\n", "bare DeviceIoControl on one handle (floor)", Median(floor[0]),
              Median(floor[1]));
  std::printf("%-44s %12.1f %12.1f\n", "the page's request path, open included", Median(path[0]), Median(path[1]));
  std::printf("%-44s %11.2fx %11.2fx\n", "ratio", Median(path[0]) / Median(floor[0]),
              Median(path[1]) / Median(floor[1]));
  std::printf("requests of the page's path answered where they were sent: %ld of %ld\n", page.endedAtCall_, page.sent_);
  return 0;
}
