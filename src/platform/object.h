#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace platform {

// The root of every runtime object: created through make_shared, held by
// shared_ptr, weakly referenced through weak_ptr, cast with dynamic_pointer_cast.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  // The object's text form; by default its runtime class name.
  virtual std::string ToString() const { return RuntimeClassName(); }
  virtual std::string RuntimeClassName() const { return "Object"; }
};

using ObjectPtr = std::shared_ptr<Object>;

// A value held as an object (a boxed value).
template <class T>
class Boxed : public Object {
 public:
  explicit Boxed(T value) : value(std::move(value)) {}
  const T value;

  // Strings and 32-bit integers read as themselves; an enumeration reads as
  // its BoxedText, declared beside it.
  std::string ToString() const override {
    if constexpr (std::is_same_v<T, std::string>)
      return value;
    else if constexpr (std::is_same_v<T, int32_t>)
      return std::to_string(value);
    else if constexpr (requires { BoxedText(value); })
      return BoxedText(value);
    else
      return Object::ToString();
  }
};

template <class T>
ObjectPtr Box(T value) {
  return std::make_shared<Boxed<T>>(std::move(value));
}

}  // namespace platform
