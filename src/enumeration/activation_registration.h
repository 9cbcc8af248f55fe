#pragma once

namespace OrvaneTouchpad {

// Makes the device enumeration display classes activatable by their full
// runtime class name. Called once at start-up.
void RegisterEnumerationClasses();

}  // namespace OrvaneTouchpad
