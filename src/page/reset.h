#pragma once

#include <cstdint>

#include "device/touchpad_settings.h"

namespace OrvaneTouchpad {

// 0 when the user-editable values equal their defaults, -1 when one differs.
// On/off, the BIOS status and the carried values are not compared.
int32_t CompareResult(const UserData& current, const UserData& defaults);

}  // namespace OrvaneTouchpad
