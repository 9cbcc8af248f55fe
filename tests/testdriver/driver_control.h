#pragma once

#include <windows.h>

#include <string>

#include "testdriver/control_protocol.h"

namespace orvane_testdriver_test {

// The installed test driver's control device, for tests that steer it.
class DriverControl {
 public:
  DriverControl();
  ~DriverControl();
  DriverControl(const DriverControl&) = delete;
  DriverControl& operator=(const DriverControl&) = delete;

  bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }
  // One line of the control language; false when refused.
  bool Control(const std::string& line) const;
  // A control as is, past the tool's checks; false (and the last error set)
  // when the driver refuses it.
  bool Send(const otd_control& control) const;
  otd_status Status() const;

 private:
  HANDLE handle_;
};

}  // namespace orvane_testdriver_test
