// The agreement steps through the installed test driver under Wine: the
// same record the emulator gives on Linux, printed for the test to compare.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "agreement_cases.h"
#include "backends/win32/interface_watcher.h"
#include "driver_control.h"
#include "protocol/touchpad_layout.h"
#include "testdriver/tool/device_install.h"

namespace {

using orvane_testdriver::kTouchpadInterface;

// Without FILE_FLAG_OVERLAPPED each DeviceIoControl returns only when its request has ended, so
// the count and the last error can be read straight after it.
HANDLE OpenPath(const wchar_t* path) {  // synchronous I/O
  return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                     nullptr);
}

}  // namespace

int main() {
  const auto present = platform::win32::SystemInterfaceWatchFunctions().presentInterfaces(kTouchpadInterface);
  if (!present || present->empty()) {
    std::fputs("no touchpad interface\n", stderr);
    return 1;
  }
  const HANDLE touchpad = OpenPath(present->front().c_str());
  const orvane_testdriver_test::DriverControl control;
  if (touchpad == INVALID_HANDLE_VALUE || !control.Open()) {
    std::fprintf(stderr, "cannot open the test driver (error %lu)\n", GetLastError());
    return 1;
  }
  auto send = [&](const orvane_agreement::Step& step) {
    // One buffer carries the request in and the answer out, sized to the larger of the two and
    // never empty. The 0xAA filling makes bytes that were not written show up in the record: 2
    // bytes in and 1106 out gives the request followed by 1104 times 0xAA.
    orvane_agreement::Bytes buffer(std::max<size_t>({step.input.size(), step.capacity, 1}), 0xAA);
    std::copy(step.input.begin(), step.input.end(), buffer.begin());
    DWORD returned = 0;
    const BOOL done = DeviceIoControl(touchpad, step.code, step.input.empty() ? nullptr : buffer.data(),
                                      static_cast<DWORD>(step.input.size()), step.capacity ? buffer.data() : nullptr,
                                      step.capacity, &returned, nullptr);
    orvane_agreement::Seen seen;
    seen.win32Error = done ? 0 : GetLastError();
    seen.bytesReturned = returned;
    // The bytes are taken on failure too, since a warning status fails the call but still delivers
    // data. The minimum keeps the copy inside the buffer.
    seen.output.assign(buffer.begin(), buffer.begin() + std::min<size_t>(returned, buffer.size()));
    return seen;
  };
  bool controlsWorked = true;
  // The call stands before the && so that a line is still applied after an earlier one failed, and
  // one failure sticks.
  auto apply = [&](const std::string& line) { controlsWorked = control.Control(line) && controlsWorked; };
  const std::string record = orvane_agreement::RunAll(send, apply);
  std::fwrite(record.data(), 1, record.size(), stdout);
  CloseHandle(touchpad);
  return controlsWorked ? 0 : 1;
}
