/*
 * Steers the test driver through one synchronous handle, opened on construction and closed on
 * destruction. A text line is parsed first, so one that yields no control is never sent, while a
 * ready struct goes to the driver unchecked. Status is read back over the same handle.
 */
#include "driver_control.h"

#include "testdriver/tool/control_text.h"

namespace orvane_testdriver_test {

DriverControl::DriverControl()
    : handle_(CreateFileW(OTD_CONTROL_USER_PATH, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, nullptr)) {}

DriverControl::~DriverControl() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

bool DriverControl::Control(const std::string& line) const {
  auto parsed = orvane_testdriver::ParseControlText(line);
  DWORD returned = 0;
  return parsed.control && DeviceIoControl(handle_, OTD_IOCTL_CONTROL, &*parsed.control, sizeof(otd_control), nullptr,
                                           0, &returned, nullptr);
}

bool DriverControl::Send(const otd_control& control) const {
  // DeviceIoControl takes its input through a non-const pointer, hence the copy.
  otd_control copy = control;
  DWORD returned = 0;
  return DeviceIoControl(handle_, OTD_IOCTL_CONTROL, &copy, sizeof(copy), nullptr, 0, &returned, nullptr);
}

otd_status DriverControl::Status() const {
  otd_status status{};
  DWORD returned = 0;
  DeviceIoControl(handle_, OTD_IOCTL_STATUS, nullptr, 0, &status, sizeof(status), &returned, nullptr);
  return status;
}

}  // namespace orvane_testdriver_test
