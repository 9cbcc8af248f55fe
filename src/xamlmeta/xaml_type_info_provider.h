#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/runtime/xaml_metadata_provider.h"
#include "platform/runtime/xaml_type.h"

namespace XamlTypeInfo::InfoProvider {

// Serves the application's types and members from the type tables. Types are
// cached weakly and rebuilt once nothing holds them; members stay cached for
// the provider's life. Used on the UI thread only.
class XamlTypeInfoProvider : public platform::Object {
 public:
  // Null for an empty or unknown name.
  std::shared_ptr<platform::IXamlType> FindTypeByName(std::string_view name);
  std::shared_ptr<platform::IXamlType> FindTypeByTypeName(const platform::TypeName& type);
  // A long name is the declaring type's full name, ".", the member's name.
  std::shared_ptr<platform::IXamlMember> FindMemberByLongName(std::string_view longName);

  // Further providers asked for what the tables do not serve; none in this
  // application.
  std::vector<std::shared_ptr<platform::IXamlMetadataProvider>>& ExtraProviders() { return extraProviders_; }

 private:
  std::shared_ptr<platform::IXamlType> BuildType(std::string_view name);
  std::shared_ptr<platform::IXamlMember> BuildMember(std::string_view longName);
  static bool WantsOtherProviders(const std::shared_ptr<platform::IXamlType>& built);
  template <class Key>
  std::shared_ptr<platform::IXamlType> AskOtherProviders(const Key& key, std::shared_ptr<platform::IXamlType> built);

  std::map<std::string, std::weak_ptr<platform::IXamlType>, std::less<>> types_;
  std::map<std::string, std::shared_ptr<platform::IXamlMember>, std::less<>> members_;
  std::vector<std::shared_ptr<platform::IXamlMetadataProvider>> extraProviders_;
};

}  // namespace XamlTypeInfo::InfoProvider
