/*
 * Checks creating classes by name. Those that need no arguments come back as instances reporting
 * the name asked for, while the others fail with kNotImplemented.
 */
#include "enumeration/activation_registration.h"

#include <gtest/gtest.h>

#include "platform/activation.h"
#include "platform/failure.h"

namespace OrvaneTouchpad {
namespace {

TEST(EnumerationActivationTest, ClassesActivateByNameOrFailWithoutAParameterlessConstructor) {
  // Registration comes first, since the activations below look the classes up by name.
  RegisterEnumerationClasses();
  const char* constructible[] = {
      "OrvaneTouchpad.DeviceSelectorChoices",
      "OrvaneTouchpad.DeviceInformationKindChoices",
      "OrvaneTouchpad.ProtectionSelectorChoices",
      "OrvaneTouchpad.GeneralPropertyValueConverter",
  };
  for (const char* name : constructible) {
    auto instance = platform::ActivateInstance(name);
    ASSERT_NE(instance, nullptr) << name;
    EXPECT_EQ(instance->RuntimeClassName(), name);
  }
  const char* withArgumentsOnly[] = {
      "OrvaneTouchpad.DeviceSelectorInfo",
      "OrvaneTouchpad.DeviceInformationKindChoice",
      "OrvaneTouchpad.ProtectionLevelSelectorInfo",
      "OrvaneTouchpad.DeviceInformationDisplay",
  };
  for (const char* name : withArgumentsOnly) {
    try {
      platform::ActivateInstance(name);
      // Reached only when activation did not throw; it records the failure and lets the loop go on
      // to the remaining names.
      ADD_FAILURE() << name << " activated";
    } catch (const platform::FailureException& e) {
      EXPECT_EQ(e.Code(), platform::failure::kNotImplemented) << name;
    }
  }
}

}  // namespace
}  // namespace OrvaneTouchpad
