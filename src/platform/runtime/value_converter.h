#pragma once

#include <string>

#include "platform/object.h"
#include "platform/runtime/type_name.h"

namespace platform {

// Turns a bound value into what a view shows, and back.
class IValueConverter {
 public:
  virtual ~IValueConverter() = default;
  virtual ObjectPtr Convert(const ObjectPtr& value, const TypeName& targetType, const ObjectPtr& parameter,
                            const std::string& language) = 0;
  virtual ObjectPtr ConvertBack(const ObjectPtr& value, const TypeName& targetType, const ObjectPtr& parameter,
                                const std::string& language) = 0;
};

}  // namespace platform
