#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/object.h"
#include "platform/runtime/type_name.h"

namespace XamlTypeInfo::InfoProvider {

class XamlUserType;

using Activator = platform::ObjectPtr (*)();
using CollectionAdd = void (*)(const platform::ObjectPtr& instance, const platform::ObjectPtr& item);
using MapAdd = void (*)(const platform::ObjectPtr& instance, const platform::ObjectPtr& key,
                        const platform::ObjectPtr& item);
using FromTextConverter = platform::ObjectPtr (*)(const XamlUserType& type, const std::string& text);
using Getter = platform::ObjectPtr (*)(const platform::ObjectPtr& instance);
using Setter = void (*)(const platform::ObjectPtr& instance, const platform::ObjectPtr& value);

enum TypeFlags : uint8_t {
  kNoFlags = 0,
  kLocalType = 1,
  kSystemType = 2,  // served by XamlSystemBaseType, which needs no other column
  kReturnTypeStub = 4,
  kBindable = 8,
};

// One type. A row's members and enumeration values run from its first index
// up to the next row's.
struct TypeRow {
  const char* fullName;
  const char* baseTypeName;  // empty: no base type
  platform::TypeKind kind;
  Activator activator;
  FromTextConverter fromText;
  uint16_t firstMember;
  uint16_t firstEnumValue;
  uint8_t flags;
  const char* contentPropertyName = "";
  CollectionAdd collectionAdd = nullptr;
  MapAdd mapAdd = nullptr;
};

enum MemberFlags : uint8_t {
  kReadWrite = 0,
  kReadOnly = 1,
  kDependencyProperty = 2,
  kAttachable = 4,
};

struct MemberRow {
  const char* name;
  Getter getter;
  Setter setter;  // none for read-only members
  const char* typeName;
  uint8_t flags;
  const char* targetTypeName = "";
};

struct EnumValueRow {
  const char* name;
  int32_t value;
};

// Sorted by full-name length; the last row, with an empty name, only closes
// the runs of the row before it.
extern const std::span<const TypeRow> TypeTable;
extern const std::span<const MemberRow> MemberTable;
extern const std::span<const EnumValueRow> EnumValueTable;
// For each name length n up to the longest, the first row of length n or
// more; one more entry closes the last length.
extern const std::span<const uint16_t> NameLengthIndex;

// The row with exactly this full name, comparing only rows of its length.
const TypeRow* FindTypeRow(std::string_view fullName);

}  // namespace XamlTypeInfo::InfoProvider
