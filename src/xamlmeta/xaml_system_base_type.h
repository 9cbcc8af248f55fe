/*
 * Stands for a type by name alone. The provider builds one for a row flagged kSystemType and
 * passes just the name, so there is no base type, member list or activator to consult; callers can
 * rely on FullName and UnderlyingType, and the remaining overrides throw through one shared
 * helper.
 */
#pragma once

#include <string>

#include "platform/failure.h"
#include "platform/object.h"
#include "platform/runtime/xaml_type.h"

namespace XamlTypeInfo::InfoProvider {

// A type the framework itself provides: only its name is known here, and
// every other question fails with kNotImplemented.
class XamlSystemBaseType : public platform::Object, public platform::IXamlType {
 public:
  explicit XamlSystemBaseType(std::string fullName) : fullName_(std::move(fullName)) {}

  std::string FullName() override { return fullName_; }
  // The kind is Primitive for every such type: the row's own kind is not passed in.
  platform::TypeName UnderlyingType() override { return {fullName_, platform::TypeKind::Primitive}; }

  std::shared_ptr<platform::IXamlType> BaseType() override { Unsupported(); }
  std::shared_ptr<platform::IXamlMember> ContentProperty() override { Unsupported(); }
  bool IsArray() override { Unsupported(); }
  bool IsCollection() override { Unsupported(); }
  bool IsConstructible() override { Unsupported(); }
  bool IsDictionary() override { Unsupported(); }
  bool IsMarkupExtension() override { Unsupported(); }
  bool IsBindable() override { Unsupported(); }
  std::shared_ptr<platform::IXamlType> ItemType() override { Unsupported(); }
  std::shared_ptr<platform::IXamlType> KeyType() override { Unsupported(); }
  platform::ObjectPtr ActivateInstance() override { Unsupported(); }
  platform::ObjectPtr CreateFromString(const std::string&) override { Unsupported(); }
  std::shared_ptr<platform::IXamlMember> GetMember(const std::string&) override { Unsupported(); }
  void AddToVector(const platform::ObjectPtr&, const platform::ObjectPtr&) override { Unsupported(); }
  void AddToMap(const platform::ObjectPtr&, const platform::ObjectPtr&, const platform::ObjectPtr&) override {
    Unsupported();
  }
  // Throws here, whereas XamlUserType's version does nothing, so the two are not interchangeable
  // in this call.
  void RunInitializer() override { Unsupported(); }

 private:
  // Being [[noreturn]] lets the overrides that return a value end without a return statement.
  [[noreturn]] static void Unsupported() { platform::ThrowFailure(platform::failure::kNotImplemented, "system type"); }

  std::string fullName_;
};

}  // namespace XamlTypeInfo::InfoProvider
