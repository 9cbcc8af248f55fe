#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "platform/failure.h"
#include "platform/object.h"

// How the member table's getters and setters reach a property: the instance
// is cast to the declaring class, strings and enumerations travel boxed,
// other objects as they are.
namespace XamlTypeInfo::InfoProvider {

template <class C>
std::shared_ptr<C> InstanceOf(const platform::ObjectPtr& instance) {
  if (!instance) platform::ThrowFailure(platform::failure::kNullReference, "no instance");
  auto cast = std::dynamic_pointer_cast<C>(instance);
  if (!cast) platform::ThrowFailure(platform::failure::kInvalidCast, "instance of another class");
  return cast;
}

inline platform::ObjectPtr Boxing(std::string value) { return platform::Box(std::move(value)); }

template <class E>
requires std::is_enum_v<E> platform::ObjectPtr Boxing(E value) { return platform::Box(value); }

template <class T>
platform::ObjectPtr Boxing(std::shared_ptr<T> object) {
  return object;
}

// A null value sets an empty string, as the platform's strings know no null.
template <class V>
V Unboxed(const platform::ObjectPtr& value) {
  if constexpr (std::is_same_v<V, std::string> || std::is_enum_v<V>) {
    if (!value) {
      if constexpr (std::is_same_v<V, std::string>)
        return {};
      else
        platform::ThrowFailure(platform::failure::kNullReference, "no value");
    }
    auto boxed = std::dynamic_pointer_cast<platform::Boxed<V>>(value);
    if (!boxed) platform::ThrowFailure(platform::failure::kInvalidCast, "value of another type");
    return boxed->value;
  } else {
    using Target = typename V::element_type;
    if (!value) return nullptr;
    auto cast = std::dynamic_pointer_cast<Target>(value);
    if (!cast) platform::ThrowFailure(platform::failure::kInvalidCast, "value of another type");
    return cast;
  }
}

template <class M>
struct SetterArgument;
template <class C, class A>
struct SetterArgument<void (C::*)(A)> {
  using type = std::remove_cvref_t<A>;
};

template <class C, auto Read>
platform::ObjectPtr Get(const platform::ObjectPtr& instance) {
  return Boxing((InstanceOf<C>(instance).get()->*Read)());
}

template <class C, auto Write>
void Set(const platform::ObjectPtr& instance, const platform::ObjectPtr& value) {
  using Value = typename SetterArgument<decltype(Write)>::type;
  auto target = InstanceOf<C>(instance);
  (target.get()->*Write)(Unboxed<Value>(value));
}

}  // namespace XamlTypeInfo::InfoProvider
