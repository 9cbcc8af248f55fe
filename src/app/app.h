#pragma once

#include <memory>

#include "platform/object.h"
#include "platform/runtime/xaml_metadata_provider.h"
#include "platform/ui/application.h"
#include "platform/ui/frame.h"
#include "xamlmeta/xaml_type_info_provider.h"

namespace OrvaneTouchpad {

// The application object: shows the settings page in the window's frame.
class App : public platform::ui::Application, public platform::IXamlMetadataProvider {
 public:
  static constexpr const char* kRuntimeClassName = "OrvaneTouchpad.App";

  App();

  std::string RuntimeClassName() const override { return kRuntimeClassName; }

  void OnLaunched(const platform::ui::LaunchActivatedEventArgs& e) override;
  // Nothing is kept between runs, so there is nothing to save.
  void OnSuspending(const platform::ObjectPtr& sender, const platform::ui::SuspendingEventArgs& e);
  // A page that cannot be shown leaves the application nothing to do.
  [[noreturn]] static void OnNavigationFailed(const platform::ObjectPtr& sender,
                                              const platform::ui::NavigationFailedEventArgs& e);

  // The markup framework's questions about the application's types.
  std::shared_ptr<platform::IXamlType> GetXamlType(const platform::TypeName& type) override {
    return Provider().FindTypeByTypeName(type);
  }
  std::shared_ptr<platform::IXamlType> GetXamlType(const std::string& fullName) override {
    return Provider().FindTypeByName(fullName);
  }
  std::vector<platform::XmlnsDefinition> GetXmlnsDefinitions() override { return {}; }

 private:
  // Created on first use, kept for the application's life.
  XamlTypeInfo::InfoProvider::XamlTypeInfoProvider& Provider() {
    if (!provider_) provider_ = std::make_shared<XamlTypeInfo::InfoProvider::XamlTypeInfoProvider>();
    return *provider_;
  }

  std::shared_ptr<XamlTypeInfo::InfoProvider::XamlTypeInfoProvider> provider_;
};

}  // namespace OrvaneTouchpad
