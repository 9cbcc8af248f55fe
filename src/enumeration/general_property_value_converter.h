#pragma once

#include <string>

#include "platform/object.h"
#include "platform/runtime/value_converter.h"

namespace OrvaneTouchpad {

// Shows one entry of a device's property map: the bound value is the map, the
// converter parameter the entry's key. Stateless.
class GeneralPropertyValueConverter : public platform::Object, public platform::IValueConverter {
 public:
  // Null for an absent or empty key, and for an absent map. Fails with
  // kInvalidCast for a key that is no string or a value that is no
  // string-to-object map, and with the map's missing-key code for an unknown key.
  platform::ObjectPtr Convert(const platform::ObjectPtr& value, const platform::TypeName& targetType,
                              const platform::ObjectPtr& parameter, const std::string& language) override;
  // Always fails with kNotImplemented.
  platform::ObjectPtr ConvertBack(const platform::ObjectPtr& value, const platform::TypeName& targetType,
                                  const platform::ObjectPtr& parameter, const std::string& language) override;

  std::string RuntimeClassName() const override { return "OrvaneTouchpad.GeneralPropertyValueConverter"; }
};

}  // namespace OrvaneTouchpad
