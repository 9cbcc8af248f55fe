#pragma once

#include <cstdint>

#include "platform/activation.h"

namespace OrvaneTouchpad {

// Makes "OrvaneTouchpad.App", "OrvaneTouchpad.MainPage" and the enumeration
// display classes activatable by name. Runs at start-up, before any activation.
void RegisterActivationFactories();

}  // namespace OrvaneTouchpad

// The platform's entry points into the executable's runtime classes.
// DllGetActivationFactory hands out the factory registered for the name, which
// stays valid for the life of the process; it returns 0, or the failure code
// (kClassNotRegistered for an unknown name, kNullReference for a null
// argument). DllCanUnloadNow returns 0 (S_OK) when no object activated
// through these factories is alive, 1 (S_FALSE) otherwise.
extern "C" int32_t DllGetActivationFactory(const char* runtimeClassName, const platform::ActivationFactory** factory);
extern "C" int32_t DllCanUnloadNow();
