/*
 * Serves one member from its table row: reads and writes are passed to the row's getter and
 * setter, while the value and target types are looked up by name in the provider on each call, so
 * no type is kept alive here.
 */
#include "xamlmeta/xaml_member.h"

#include "platform/failure.h"
#include "xamlmeta/xaml_type_info_provider.h"

namespace XamlTypeInfo::InfoProvider {

XamlMember::XamlMember(std::weak_ptr<XamlTypeInfoProvider> provider, const MemberRow& row)
    : provider_(std::move(provider)), row_(row) {}

std::shared_ptr<platform::IXamlType> XamlMember::TypeNamed(const std::string& name) {
  auto provider = provider_.lock();
  // Null also when the provider is already gone, not just for an unknown name.
  return provider ? provider->FindTypeByName(name) : nullptr;
}

std::shared_ptr<platform::IXamlType> XamlMember::Type() { return TypeNamed(row_.typeName); }

std::shared_ptr<platform::IXamlType> XamlMember::TargetType() { return TypeNamed(row_.targetTypeName); }

platform::ObjectPtr XamlMember::GetValue(const platform::ObjectPtr& instance) {
  if (!row_.getter) platform::ThrowFailure(platform::failure::kNullReference, "member has no getter");
  return row_.getter(instance);
}

void XamlMember::SetValue(const platform::ObjectPtr& instance, const platform::ObjectPtr& value) {
  if (!row_.setter) platform::ThrowFailure(platform::failure::kNullReference, "member is read-only");
  row_.setter(instance, value);
}

}  // namespace XamlTypeInfo::InfoProvider
