/*
 * Checks that the application object answers type lookups, by plain name and by TypeName, from one
 * shared provider.
 */
#include <gtest/gtest.h>

#include "app/app.h"

namespace OrvaneTouchpad {
namespace {

TEST(AppMetadataTest, AnswersFromOneProviderKeptForItsLife) {
  auto app = std::make_shared<App>();
  platform::IXamlMetadataProvider& metadata = *app;
  auto page = metadata.GetXamlType(std::string("OrvaneTouchpad.MainPage"));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->IsConstructible());
  // Compares pointers, not names. The page variable keeps the first answer alive, so a second
  // provider would show up as a different object.
  EXPECT_EQ(metadata.GetXamlType(platform::TypeName{"OrvaneTouchpad.MainPage", platform::TypeKind::Custom}), page)
      << "both lookups share the provider and its cache";
  EXPECT_EQ(metadata.GetXamlType(std::string("OrvaneTouchpad.GeneralPropertyValueConverter")), nullptr);
  EXPECT_TRUE(metadata.GetXmlnsDefinitions().empty());
}

}  // namespace
}  // namespace OrvaneTouchpad
