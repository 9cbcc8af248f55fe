#pragma once

#include "platform/dispatcher.h"

namespace OrvaneTouchpad {

// The UI dispatcher of the settings page's current instance, or null while
// no page exists.
platform::Dispatcher* CurrentPageDispatcher();

}  // namespace OrvaneTouchpad
