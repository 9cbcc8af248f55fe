/*
 * Registers a factory under the runtime class name of each enumeration class, so that markup or
 * other callers can create it by name. Classes with a default constructor get a factory that
 * builds a new object per activation; the others get one that fails.
 */
#include "enumeration/activation_registration.h"

#include <memory>

#include "enumeration/device_information_display.h"
#include "enumeration/device_information_kind_choices.h"
#include "enumeration/device_selector_choices.h"
#include "enumeration/general_property_value_converter.h"
#include "enumeration/protection_selector_choices.h"
#include "platform/activation.h"
#include "platform/failure.h"

namespace OrvaneTouchpad {
namespace {

template <class T>
void RegisterConstructible(const char* name) {
  // Nothing checks the name against T's RuntimeClassName, so renaming a class means changing both
  // strings.
  platform::RegisterActivationFactory(name, [] { return std::make_shared<T>(); });
}

// A class whose every constructor takes arguments.
void RegisterWithoutDefaultConstructor(const char* name) {
  // The explicit return type is needed: the body only throws, so the lambda would otherwise return
  // void and not fit a factory.
  platform::RegisterActivationFactory(name, []() -> platform::ObjectPtr {
    platform::ThrowFailure(platform::failure::kNotImplemented, "no parameterless constructor");
  });
}

}  // namespace

void RegisterEnumerationClasses() {
  RegisterWithoutDefaultConstructor("OrvaneTouchpad.DeviceSelectorInfo");
  RegisterConstructible<DeviceSelectorChoices>("OrvaneTouchpad.DeviceSelectorChoices");
  RegisterWithoutDefaultConstructor("OrvaneTouchpad.DeviceInformationKindChoice");
  RegisterConstructible<DeviceInformationKindChoices>("OrvaneTouchpad.DeviceInformationKindChoices");
  RegisterWithoutDefaultConstructor("OrvaneTouchpad.ProtectionLevelSelectorInfo");
  RegisterConstructible<ProtectionSelectorChoices>("OrvaneTouchpad.ProtectionSelectorChoices");
  RegisterWithoutDefaultConstructor("OrvaneTouchpad.DeviceInformationDisplay");
  RegisterConstructible<GeneralPropertyValueConverter>("OrvaneTouchpad.GeneralPropertyValueConverter");
}

}  // namespace OrvaneTouchpad
