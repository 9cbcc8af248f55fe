/*
 * Looks types and members up by name, building them from table rows on first use and caching the
 * result. A type lookup tries the weak cache, then the tables, then the extra providers, and
 * building a type calls the same lookup for its base. Members are built from their long name
 * alone, without creating their declaring type.
 */
#include "xamlmeta/xaml_type_info_provider.h"

#include "xamlmeta/type_tables.h"
#include "xamlmeta/xaml_member.h"
#include "xamlmeta/xaml_system_base_type.h"
#include "xamlmeta/xaml_user_type.h"

namespace XamlTypeInfo::InfoProvider {

using platform::IXamlMember;
using platform::IXamlType;

std::shared_ptr<IXamlType> XamlTypeInfoProvider::FindTypeByName(std::string_view name) {
  if (name.empty()) return nullptr;
  auto cached = types_.find(name);
  if (cached != types_.end())
    if (auto type = cached->second.lock()) return type;
  auto type = BuildType(name);
  if (WantsOtherProviders(type)) type = AskOtherProviders(std::string(name), std::move(type));
  if (!type) return nullptr;
  // Keyed by the type's own full name; this also replaces an entry whose type has expired.
  types_.insert_or_assign(type->FullName(), type);
  return type;
}

std::shared_ptr<IXamlType> XamlTypeInfoProvider::FindTypeByTypeName(const platform::TypeName& typeName) {
  auto type = FindTypeByName(typeName.Name);
  // The name lookup has already asked the other providers by string; this second round gives them
  // the full type name, kind included.
  if (WantsOtherProviders(type)) type = AskOtherProviders(typeName, std::move(type));
  return type;
}

// Nothing built, or only a stand-in for a type that another provider may know.
bool XamlTypeInfoProvider::WantsOtherProviders(const std::shared_ptr<IXamlType>& built) {
  auto user = std::dynamic_pointer_cast<XamlUserType>(built);
  return !built || (user && user->IsReturnTypeStub() && !user->IsLocalType());
}

// The first constructible answer wins; failing that, the last answer given, but then only if
// nothing was built. A stub thus survives a lone non-constructible answer and yields to a
// constructible one.
template <class Key>
std::shared_ptr<IXamlType> XamlTypeInfoProvider::AskOtherProviders(const Key& key, std::shared_ptr<IXamlType> built) {
  std::shared_ptr<IXamlType> answer;
  bool constructible = false;
  for (const auto& provider : extraProviders_) {
    auto candidate = provider->GetXamlType(key);
    if (!candidate) continue;
    answer = candidate;
    constructible = candidate->IsConstructible();
    if (constructible) break;
  }
  return answer && (constructible || !built) ? answer : built;
}

std::shared_ptr<IXamlType> XamlTypeInfoProvider::BuildType(std::string_view name) {
  const TypeRow* row = FindTypeRow(name);
  if (!row) return nullptr;
  if (row->flags & kSystemType) return std::make_shared<XamlSystemBaseType>(std::string(name));
  // Base chains are built eagerly, up to "Object".
  auto baseType = FindTypeByName(row->baseTypeName);
  // shared_from_this needs the provider to be owned by a shared_ptr.
  auto self = std::static_pointer_cast<XamlTypeInfoProvider>(shared_from_this());
  return std::make_shared<XamlUserType>(std::move(self), row->fullName, std::move(baseType), *row);
}

std::shared_ptr<IXamlMember> XamlTypeInfoProvider::FindMemberByLongName(std::string_view longName) {
  if (longName.empty()) return nullptr;
  auto cached = members_.find(longName);
  if (cached != members_.end()) return cached->second;
  auto member = BuildMember(longName);
  if (member) members_.emplace(std::string(longName), member);
  return member;
}

std::shared_ptr<IXamlMember> XamlTypeInfoProvider::BuildMember(std::string_view longName) {
  // Type names can contain dots themselves, so the last one separates: "A.B.C" is member "C" of
  // type "A.B".
  const size_t dot = longName.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  const TypeRow* row = FindTypeRow(longName.substr(0, dot));
  if (!row) return nullptr;
  const std::string_view shortName = longName.substr(dot + 1);
  // The next row's first index ends this row's run; equal indexes mean no members.
  const TypeRow& next = row[1];
  for (uint16_t m = row->firstMember; m < next.firstMember; ++m)
    if (shortName == MemberTable[m].name)
      return std::make_shared<XamlMember>(std::static_pointer_cast<XamlTypeInfoProvider>(shared_from_this()),
                                          MemberTable[m]);
  return nullptr;
}

}  // namespace XamlTypeInfo::InfoProvider
