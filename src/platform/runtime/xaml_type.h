/*
 * Describes types and their members through two interfaces that refer to each other, so that
 * markup code can inspect and build objects without knowing their C++ classes. A type hands out
 * members by name, and a member leads back to types through Type and TargetType. Instances and
 * values cross both interfaces as ObjectPtr.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/runtime/type_name.h"

namespace platform {

// Declared ahead because each interface names the other; a shared_ptr to an incomplete type is
// enough for a declaration.
class IXamlMember;

// What markup loading and bindings learn about a type.
class IXamlType {
 public:
  virtual ~IXamlType() = default;
  virtual std::shared_ptr<IXamlType> BaseType() = 0;
  virtual std::shared_ptr<IXamlMember> ContentProperty() = 0;
  virtual std::string FullName() = 0;
  virtual bool IsArray() = 0;
  virtual bool IsCollection() = 0;
  virtual bool IsConstructible() = 0;
  virtual bool IsDictionary() = 0;
  virtual bool IsMarkupExtension() = 0;
  virtual bool IsBindable() = 0;
  virtual std::shared_ptr<IXamlType> ItemType() = 0;
  virtual std::shared_ptr<IXamlType> KeyType() = 0;
  // Returns a plain name and kind by value, whereas BaseType, ItemType and KeyType lead to further
  // IXamlType objects.
  virtual TypeName UnderlyingType() = 0;
  virtual ObjectPtr ActivateInstance() = 0;
  virtual ObjectPtr CreateFromString(const std::string& text) = 0;
  virtual std::shared_ptr<IXamlMember> GetMember(const std::string& name) = 0;
  virtual void AddToVector(const ObjectPtr& instance, const ObjectPtr& value) = 0;
  virtual void AddToMap(const ObjectPtr& instance, const ObjectPtr& key, const ObjectPtr& value) = 0;
  virtual void RunInitializer() = 0;
};

// One property of a type, read and written on instances.
class IXamlMember {
 public:
  virtual ~IXamlMember() = default;
  virtual bool IsAttachable() = 0;
  virtual bool IsDependencyProperty() = 0;
  virtual bool IsReadOnly() = 0;
  virtual std::string Name() = 0;
  virtual std::shared_ptr<IXamlType> Type() = 0;
  virtual std::shared_ptr<IXamlType> TargetType() = 0;
  virtual ObjectPtr GetValue(const ObjectPtr& instance) = 0;
  virtual void SetValue(const ObjectPtr& instance, const ObjectPtr& value) = 0;
};

}  // namespace platform
