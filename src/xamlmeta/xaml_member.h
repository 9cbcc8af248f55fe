#pragma once

#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/runtime/xaml_type.h"
#include "xamlmeta/type_tables.h"

namespace XamlTypeInfo::InfoProvider {

class XamlTypeInfoProvider;

// One member of a type, built from its table row.
class XamlMember : public platform::Object, public platform::IXamlMember {
 public:
  // The provider is held weakly: it caches its members, and a strong
  // reference back would keep both alive for ever.
  XamlMember(std::weak_ptr<XamlTypeInfoProvider> provider, const MemberRow& row);

  bool IsAttachable() override { return (row_.flags & kAttachable) != 0; }
  bool IsDependencyProperty() override { return (row_.flags & kDependencyProperty) != 0; }
  bool IsReadOnly() override { return (row_.flags & kReadOnly) != 0; }
  std::string Name() override { return row_.name; }
  std::shared_ptr<platform::IXamlType> Type() override;
  std::shared_ptr<platform::IXamlType> TargetType() override;
  // Fail with kNullReference where the member has no getter or setter, and
  // with kInvalidCast for an instance or value of another type.
  platform::ObjectPtr GetValue(const platform::ObjectPtr& instance) override;
  void SetValue(const platform::ObjectPtr& instance, const platform::ObjectPtr& value) override;

 private:
  std::shared_ptr<platform::IXamlType> TypeNamed(const std::string& name);

  std::weak_ptr<XamlTypeInfoProvider> provider_;
  const MemberRow& row_;
};

}  // namespace XamlTypeInfo::InfoProvider
