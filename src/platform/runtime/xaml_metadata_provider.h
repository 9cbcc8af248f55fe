#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/type_name.h"
#include "platform/runtime/xaml_type.h"

namespace platform {

struct XmlnsDefinition {
  std::string XmlNamespace;
  std::string Namespace;
};

// Answers the markup framework's questions about the application's types;
// null for a type it does not know.
class IXamlMetadataProvider {
 public:
  virtual ~IXamlMetadataProvider() = default;
  virtual std::shared_ptr<IXamlType> GetXamlType(const TypeName& type) = 0;
  virtual std::shared_ptr<IXamlType> GetXamlType(const std::string& fullName) = 0;
  virtual std::vector<XmlnsDefinition> GetXmlnsDefinitions() = 0;
};

}  // namespace platform
