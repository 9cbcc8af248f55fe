/*
 * Turns a table row into a live type: the constructor indexes the row's members and enumeration
 * values by name, and later calls use those maps or the row's function pointers. Member and type
 * objects come from the provider, which caches them, so repeated lookups can share one object.
 */
#include "xamlmeta/xaml_user_type.h"

#include "platform/failure.h"
#include "xamlmeta/xaml_type_info_provider.h"

namespace XamlTypeInfo::InfoProvider {

using platform::ObjectPtr;

namespace {
// Item and key types are never named in the table.
constexpr const char* kUnsetTypeName = "";

[[noreturn]] void Unsupported(const char* what) { platform::ThrowFailure(platform::failure::kNotImplemented, what); }
}  // namespace

// The row must be an element of TypeTable itself, not a copy: its index is worked out from its
// address.
XamlUserType::XamlUserType(std::shared_ptr<XamlTypeInfoProvider> provider, std::string fullName,
                           std::shared_ptr<platform::IXamlType> baseType, const TypeRow& row)
    : provider_(std::move(provider)), fullName_(std::move(fullName)), baseType_(std::move(baseType)), row_(row) {
  // Rows come from TypeTable, which a closing row ends, so every row has a next.
  const TypeRow& next = TypeTable[static_cast<size_t>(&row - TypeTable.data()) + 1];
  // For type "A.B" with member "C" this stores "C" -> "A.B.C", the form FindMemberByLongName
  // expects.
  for (uint16_t m = row.firstMember; m < next.firstMember; ++m)
    memberLongNames_.emplace(MemberTable[m].name, fullName_ + "." + MemberTable[m].name);
  for (uint16_t e = row.firstEnumValue; e < next.firstEnumValue; ++e)
    enumValues_.emplace(EnumValueTable[e].name, platform::Box(EnumValueTable[e].value));
}

// The table holds this property by its long name, so it goes to the provider without the type name
// in front.
std::shared_ptr<platform::IXamlMember> XamlUserType::ContentProperty() {
  return provider_->FindMemberByLongName(row_.contentPropertyName);
}

std::shared_ptr<platform::IXamlType> XamlUserType::ItemType() { return provider_->FindTypeByName(kUnsetTypeName); }
std::shared_ptr<platform::IXamlType> XamlUserType::KeyType() { return provider_->FindTypeByName(kUnsetTypeName); }

ObjectPtr XamlUserType::ActivateInstance() {
  if (!row_.activator) Unsupported("type is not constructible");
  return row_.activator();
}

ObjectPtr XamlUserType::CreateFromString(const std::string& text) {
  if (!row_.fromText) Unsupported("type has no text form");
  // The converter gets this type as well, so it can resolve names through EnumValue.
  return row_.fromText(*this, text);
}

std::shared_ptr<platform::IXamlMember> XamlUserType::GetMember(const std::string& name) {
  auto found = memberLongNames_.find(name);
  return found == memberLongNames_.end() ? nullptr : provider_->FindMemberByLongName(found->second);
}

void XamlUserType::AddToVector(const ObjectPtr& instance, const ObjectPtr& value) {
  if (!row_.collectionAdd) Unsupported("type is not a collection");
  row_.collectionAdd(instance, value);
}

void XamlUserType::AddToMap(const ObjectPtr& instance, const ObjectPtr& key, const ObjectPtr& value) {
  if (!row_.mapAdd) Unsupported("type is not a map");
  row_.mapAdd(instance, key, value);
}

std::optional<int32_t> XamlUserType::EnumValue(const std::string& name) const {
  auto found = enumValues_.find(name);
  if (found == enumValues_.end()) return std::nullopt;
  // The unchecked cast holds because the constructor stores boxed int32_t values and nothing else
  // is added.
  return std::static_pointer_cast<platform::Boxed<int32_t>>(found->second)->value;
}

}  // namespace XamlTypeInfo::InfoProvider
