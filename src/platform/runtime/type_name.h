#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class TypeKind : int32_t {
  Primitive = 0,
  Metadata = 1,
  Custom = 2,
};

// Names a type for metadata lookups and converters.
struct TypeName {
  std::string Name;
  TypeKind Kind = TypeKind::Primitive;
};

}  // namespace platform
