#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

template <class E>
struct EnumName {
  E value;
  std::string_view name;
};

// The text form of a boxed enumeration value: the name of its value, or the
// enumeration's full type name for a value that has none.
template <class E>
std::string EnumText(E value, std::span<const EnumName<E>> names, std::string_view fullTypeName) {
  for (const auto& entry : names)
    if (entry.value == value) return std::string(entry.name);
  return std::string(fullTypeName);
}

}  // namespace platform
