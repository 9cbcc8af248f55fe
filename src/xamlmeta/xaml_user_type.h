/*
 * Describes a type by its table row, with a name, a base type and two name maps kept beside it.
 * What the type can do follows from the row: a missing activator or add function makes the
 * matching query false and the matching operation throw.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/runtime/xaml_type.h"
#include "xamlmeta/type_tables.h"

namespace XamlTypeInfo::InfoProvider {

class XamlTypeInfoProvider;

// A type of the application, or one it names, built from its table row.
class XamlUserType : public platform::Object, public platform::IXamlType {
 public:
  XamlUserType(std::shared_ptr<XamlTypeInfoProvider> provider, std::string fullName,
               std::shared_ptr<platform::IXamlType> baseType, const TypeRow& row);

  std::shared_ptr<platform::IXamlType> BaseType() override { return baseType_; }
  std::shared_ptr<platform::IXamlMember> ContentProperty() override;
  std::string FullName() override { return fullName_; }
  bool IsArray() override { return false; }
  // Collection and map are judged separately, by whether the row has the add function that
  // AddToVector or AddToMap calls.
  bool IsCollection() override { return row_.collectionAdd != nullptr; }
  bool IsConstructible() override { return row_.activator != nullptr; }
  bool IsDictionary() override { return row_.mapAdd != nullptr; }
  bool IsMarkupExtension() override { return false; }
  bool IsBindable() override { return (row_.flags & kBindable) != 0; }
  std::shared_ptr<platform::IXamlType> ItemType() override;
  std::shared_ptr<platform::IXamlType> KeyType() override;
  platform::TypeName UnderlyingType() override { return {fullName_, row_.kind}; }
  platform::ObjectPtr ActivateInstance() override;
  platform::ObjectPtr CreateFromString(const std::string& text) override;
  // Only the type's own members: base types are not searched.
  std::shared_ptr<platform::IXamlMember> GetMember(const std::string& name) override;
  void AddToVector(const platform::ObjectPtr& instance, const platform::ObjectPtr& value) override;
  void AddToMap(const platform::ObjectPtr& instance, const platform::ObjectPtr& key,
                const platform::ObjectPtr& value) override;
  void RunInitializer() override {}

  // A stub that is not local makes the provider ask the extra providers for a better answer.
  bool IsReturnTypeStub() const { return (row_.flags & kReturnTypeStub) != 0; }
  bool IsLocalType() const { return (row_.flags & kLocalType) != 0; }
  // The value of the enumeration value with this exact name.
  std::optional<int32_t> EnumValue(const std::string& name) const;

 private:
  // Strong, so a held type keeps its provider alive; no cycle forms because the provider caches
  // types weakly.
  std::shared_ptr<XamlTypeInfoProvider> provider_;
  std::string fullName_;
  // Holding a type keeps its base chain alive too, though the cache would let it go.
  std::shared_ptr<platform::IXamlType> baseType_;
  // Refers to the table's row, which must outlive the type.
  const TypeRow& row_;
  std::map<std::string, std::string> memberLongNames_;
  std::map<std::string, platform::ObjectPtr> enumValues_;
};

}  // namespace XamlTypeInfo::InfoProvider
