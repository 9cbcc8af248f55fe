#pragma once

#include <windows.h>

#include "protocol/interface_class.h"

namespace platform::win32 {

// The touchpad's interface class as Windows calls take it.
inline constexpr GUID kTouchpadInterfaceClass = [] {
  constexpr auto fields = touchpad_protocol::kTouchpadInterfaceClassFields;
  return GUID{fields.data1,
              fields.data2,
              fields.data3,
              {fields.data4[0], fields.data4[1], fields.data4[2], fields.data4[3], fields.data4[4], fields.data4[5],
               fields.data4[6], fields.data4[7]}};
}();

}  // namespace platform::win32
