#include "enumeration/general_property_value_converter.h"

#include "platform/failure.h"
#include "platform/runtime/map_view.h"

namespace OrvaneTouchpad {

using platform::ObjectPtr;

namespace {

// A strict cast: null stays null, anything else must be of the type.
template <class T>
std::shared_ptr<T> CastOrFail(const ObjectPtr& object) {
  if (!object) return nullptr;
  auto cast = std::dynamic_pointer_cast<T>(object);
  if (!cast) platform::ThrowFailure(platform::failure::kInvalidCast);
  return cast;
}

}  // namespace

ObjectPtr GeneralPropertyValueConverter::Convert(const ObjectPtr& value, const platform::TypeName&,
                                                 const ObjectPtr& parameter, const std::string&) {
  auto key = CastOrFail<platform::Boxed<std::string>>(parameter);
  if (!key || key->value.empty()) return nullptr;
  auto map = CastOrFail<platform::IMapView<std::string, ObjectPtr>>(value);
  if (!map) return nullptr;  // a binding whose source is not there yet
  return map->Lookup(key->value);
}

ObjectPtr GeneralPropertyValueConverter::ConvertBack(const ObjectPtr&, const platform::TypeName&, const ObjectPtr&,
                                                     const std::string&) {
  platform::ThrowFailure(platform::failure::kNotImplemented);
}

}  // namespace OrvaneTouchpad
