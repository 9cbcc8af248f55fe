// Markup text for an enumeration-typed property: the first byte picks one of
// the application's enumeration types, the rest is the text.

#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_check.h"
#include "platform/failure.h"
#include "xamlmeta/enum_text_parser.h"
#include "xamlmeta/xaml_type_info_provider.h"
#include "xamlmeta/xaml_user_type.h"

using namespace XamlTypeInfo::InfoProvider;

namespace {

constexpr const char* kEnumTypes[] = {"Windows.Devices.Enumeration.DeviceClass",
                                      "Windows.Devices.Enumeration.DeviceInformationKind",
                                      "Windows.Devices.Enumeration.DevicePairingProtectionLevel"};

std::shared_ptr<XamlUserType> EnumType(uint8_t pick) {
  static const auto provider = std::make_shared<XamlTypeInfoProvider>();
  // Built on the first call and kept, so later runs only index the list. A name that is not found,
  // or is found as another type, casts to null and aborts at once.
  static const auto types = [] {
    std::vector<std::shared_ptr<XamlUserType>> found;
    for (const char* name : kEnumTypes) {
      found.push_back(std::dynamic_pointer_cast<XamlUserType>(provider->FindTypeByName(name)));
      FUZZ_CHECK(found.back() != nullptr);
    }
    return found;
  }();
  // Any byte picks a type: with three of them, 4 picks index 1.
  return types[pick % types.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte is needed for the type, and size - 1 below would wrap on empty input. One byte
  // alone gives empty text.
  if (size == 0) return 0;
  const auto type = EnumType(data[0]);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    (void)ParseEnumText(*type, text);
  } catch (const platform::FailureException& e) {
    // Refusing the text is fine, but only with this code.
    FUZZ_CHECK(e.Code() == platform::failure::kInvalidArgument);
  }
  return 0;
}
