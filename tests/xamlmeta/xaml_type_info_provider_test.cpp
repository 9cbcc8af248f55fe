/*
 * Exercises the type provider from the lookup of a name to reading and writing the members of real
 * objects. A found type leads to its base type and members, and members lead to the type of their
 * value, which can build a boxed value from text for a setter. Pointer comparisons show what the
 * caches share, and weak pointers show when types and the provider are released. Expected failures
 * are compared by code. The last test plugs in further providers and counts how often they are
 * asked.
 */
#include "xamlmeta/xaml_type_info_provider.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "enumeration/device_information_display.h"
#include "enumeration/device_information_kind_choices.h"
#include "enumeration/device_selector_choices.h"
#include "enumeration/protection_selector_choices.h"
#include "platform/failure.h"
#include "xamlmeta/type_tables.h"
#include "xamlmeta/xaml_system_base_type.h"
#include "xamlmeta/xaml_user_type.h"

namespace XamlTypeInfo::InfoProvider {
namespace {

using platform::Box;
using platform::IXamlMember;
using platform::IXamlType;
using platform::ObjectPtr;

// Gives the code of the failure that the call throws, or nothing when it returns normally, so a
// missing failure never equals an expected code. Exceptions of other types pass through and fail
// the test.
std::optional<int32_t> FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::FailureException& e) {
    return e.Code();
  }
  return std::nullopt;
}

class ProviderTest : public ::testing::Test {
 protected:
  std::shared_ptr<IXamlType> Type(std::string_view name) { return provider->FindTypeByName(name); }
  std::shared_ptr<IXamlMember> Member(std::string_view longName) { return provider->FindMemberByLongName(longName); }

  // GoogleTest creates a new fixture object for each test, so caches and extra providers do not
  // carry over from one test to the next.
  std::shared_ptr<XamlTypeInfoProvider> provider = std::make_shared<XamlTypeInfoProvider>();
};

TEST_F(ProviderTest, UnknownAndEmptyNamesGiveNull) {
  // The third name differs from a real type only in case, which is enough to miss it.
  for (std::string_view name :
       {"", "OrvaneTouchpad.GeneralPropertyValueConverter", "orvanetouchpad.mainpage", "OrvaneTouchpad.Nothing"})
    EXPECT_EQ(Type(name), nullptr) << name;
  EXPECT_EQ(Type(std::string(200, 'x')), nullptr);
}

TEST_F(ProviderTest, EnumBaseChainEndsInTheSystemObject) {
  auto enumType = Type("System.Enum");
  // The casts tell table-driven types from the system type at the end of the chain; the interface
  // alone would not show which class answered.
  ASSERT_NE(std::dynamic_pointer_cast<XamlUserType>(enumType), nullptr);
  auto valueType = enumType->BaseType();
  ASSERT_NE(std::dynamic_pointer_cast<XamlUserType>(valueType), nullptr);
  EXPECT_EQ(valueType->FullName(), "System.ValueType");
  auto object = valueType->BaseType();
  ASSERT_NE(std::dynamic_pointer_cast<XamlSystemBaseType>(object), nullptr);
  EXPECT_EQ(object->FullName(), "Object");
  // valueType is still held here, so asking by name must give the same object that was reached
  // through BaseType.
  EXPECT_EQ(Type("System.ValueType"), valueType) << "the base was cached while the chain holds it";
}

TEST_F(ProviderTest, DeviceInformationIsServedAsAReturnTypeStub) {
  // The name is in the tables, yet the type answers as a stub: neither local nor constructible,
  // and with a null base where DeviceSelectorInfo has Object.
  auto type = std::dynamic_pointer_cast<XamlUserType>(Type("Windows.Devices.Enumeration.DeviceInformation"));
  ASSERT_NE(type, nullptr);
  EXPECT_TRUE(type->IsReturnTypeStub());
  EXPECT_FALSE(type->IsLocalType());
  EXPECT_FALSE(type->IsConstructible());
  EXPECT_EQ(type->BaseType(), nullptr);
}

TEST_F(ProviderTest, UserTypeAnswersFromItsRow) {
  auto type = Type("OrvaneTouchpad.DeviceSelectorInfo");
  EXPECT_EQ(type->FullName(), "OrvaneTouchpad.DeviceSelectorInfo");
  EXPECT_EQ(type->BaseType()->FullName(), "Object");
  EXPECT_EQ(type->UnderlyingType().Name, "OrvaneTouchpad.DeviceSelectorInfo");
  EXPECT_EQ(type->UnderlyingType().Kind, platform::TypeKind::Custom);
  // The underlying kind follows where the type comes from: Custom for the application's own type
  // above, Metadata for System.Enum.
  EXPECT_EQ(Type("System.Enum")->UnderlyingType().Kind, platform::TypeKind::Metadata);
  EXPECT_TRUE(type->IsBindable());
  EXPECT_FALSE(Type("System.Enum")->IsBindable());
  // The or is false only if all four answers are, so one expectation covers them.
  EXPECT_FALSE(type->IsArray() || type->IsCollection() || type->IsDictionary() || type->IsMarkupExtension());
  EXPECT_EQ(type->ContentProperty(), nullptr);
  EXPECT_EQ(type->ItemType(), nullptr);
  EXPECT_EQ(type->KeyType(), nullptr);
  // DeviceSelectorInfo cannot be activated or read from text, and both calls say so by failing
  // instead of returning null.
  EXPECT_EQ(FailureOf([&] { type->ActivateInstance(); }), platform::failure::kNotImplemented);
  EXPECT_EQ(FailureOf([&] { type->CreateFromString("x"); }), platform::failure::kNotImplemented);
}

TEST_F(ProviderTest, ConstructibleExactlyThePageAndTheCatalogues) {
  const std::set<std::string> expected = {"OrvaneTouchpad.MainPage", "OrvaneTouchpad.DeviceSelectorChoices",
                                          "OrvaneTouchpad.ProtectionSelectorChoices",
                                          "OrvaneTouchpad.DeviceInformationKindChoices"};
  std::set<std::string> constructible;
  // Leaves out the closing row, whose empty name would give a null type.
  for (const auto& row : TypeTable.first(TypeTable.size() - 1)) {
    // A system type throws from IsConstructible, so asking it would end the test.
    if (row.flags & kSystemType) continue;
    if (Type(row.fullName)->IsConstructible()) constructible.insert(row.fullName);
  }
  // Comparing whole sets catches both a type that lost its activator and one that gained it
  // unexpectedly.
  EXPECT_EQ(constructible, expected);
  // Activates the three catalogues and checks that the object made is of the class asked for. The
  // page is constructible too but is not created here.
  for (const char* name : {"OrvaneTouchpad.DeviceSelectorChoices", "OrvaneTouchpad.ProtectionSelectorChoices",
                           "OrvaneTouchpad.DeviceInformationKindChoices"})
    EXPECT_EQ(Type(name)->ActivateInstance()->RuntimeClassName(), name);
}

TEST_F(ProviderTest, LongMemberNamesNeedTheExactCase) {
  // A long name is the type's full name, a dot and the member's name.
  auto selector = Member("OrvaneTouchpad.DeviceSelectorInfo.Selector");
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->Name(), "Selector");
  EXPECT_EQ(Member("OrvaneTouchpad.DeviceSelectorInfo.Selector"), selector) << "members stay cached";
  // Wrong case in the member or the type, a missing half, nothing at all, a trailing dot, and a
  // member looked up on a type that does not declare it.
  for (std::string_view name :
       {"OrvaneTouchpad.DeviceSelectorInfo.selector", "OrvaneTouchpad.DeviceSelectorInfo.SELECTOR",
        "orvaneTouchpad.DeviceSelectorInfo.Selector", "OrvaneTouchpad.DeviceSelectorInfo", "Selector", "",
        "OrvaneTouchpad.DeviceSelectorInfo.", "OrvaneTouchpad.DeviceSelectorChoices.Selector"})
    EXPECT_EQ(Member(name), nullptr) << name;
}

TEST_F(ProviderTest, GetMemberFindsOnlyTheDeclaringTypesOwnMember) {
  // Two types declare a member called Kind, so the lookup has to stay within the type asked: one
  // is read-only and the other can be set.
  auto displayKind = Type("OrvaneTouchpad.DeviceInformationDisplay")->GetMember("Kind");
  auto selectorKind = Type("OrvaneTouchpad.DeviceSelectorInfo")->GetMember("Kind");
  ASSERT_NE(displayKind, nullptr);
  ASSERT_NE(selectorKind, nullptr);
  EXPECT_TRUE(displayKind->IsReadOnly());
  EXPECT_FALSE(selectorKind->IsReadOnly());
  for (const auto& member : {displayKind, selectorKind}) {
    EXPECT_EQ(member->Type()->FullName(), "Windows.Devices.Enumeration.DeviceInformationKind");
    EXPECT_EQ(member->TargetType(), nullptr);
    EXPECT_FALSE(member->IsAttachable() || member->IsDependencyProperty());
  }
  EXPECT_EQ(Type("OrvaneTouchpad.DeviceSelectorInfo")->GetMember("kind"), nullptr);
  // KindString exists, but on DeviceInformationDisplay, so this type must not find it.
  EXPECT_EQ(Type("OrvaneTouchpad.DeviceSelectorInfo")->GetMember("KindString"), nullptr);
  EXPECT_EQ(Type("System.Enum")->GetMember("Kind"), nullptr);
}

TEST_F(ProviderTest, DeviceClassFromText) {
  auto deviceClass = Type("Windows.Devices.Enumeration.DeviceClass");
  struct Case {
    const char* text;
    int32_t value;
  };
  // Parts separated by commas are combined into one value, with white space around them ignored:
  // "2,4" gives 6, and AudioCapture with AudioRender gives 3. Numbers may carry a sign, and
  // reading stops at the first character that is not a digit, so "5a" is 5.
  const Case accepted[] = {
      {"Location", 6}, {"  AudioCapture ,  AudioRender  ", 3}, {"2,4", 6}, {"5a", 5}, {"-1", -1}, {"\t1,\n2 ", 3},
      {"+4", 4},
  };
  for (auto [text, value] : accepted) {
    // The cast succeeds only for a box of exactly this enumeration, so a bare integer with the
    // right number would not pass.
    auto boxed = std::dynamic_pointer_cast<platform::Boxed<platform::DeviceClass>>(deviceClass->CreateFromString(text));
    ASSERT_NE(boxed, nullptr) << text;
    EXPECT_EQ(static_cast<int32_t>(boxed->value), value) << text;
  }
  // One bad part spoils the whole text, as in "Location, Nowhere". Names need their exact case and
  // have no inner spaces. 2147483648 and -2147483649 lie just outside the 32-bit range, and the
  // last number does not fit in 64 bits either.
  const char* rejected[] = {"Audio Capture", "",   "   ",        " , ",         "Location, Nowhere",
                            "location",      "x5", "2147483648", "-2147483649", "99999999999999999999"};
  for (const char* text : rejected)
    EXPECT_EQ(FailureOf([&] { deviceClass->CreateFromString(text); }), platform::failure::kInvalidArgument)
        << "'" << text << "'";
}

TEST_F(ProviderTest, BoxedEnumerationValuesReadAsTheirNames) {
  struct Case {
    const char* type;
    const char* text;
    const char* reads;
  };
  // A value that has a name reads as that name, even when it was combined from parts: "1,2" is 3,
  // which is PortableStorageDevice. A value without a name, such as 7 here, reads as the full name
  // of its type.
  const Case cases[] = {
      {"Windows.Devices.Enumeration.DeviceClass", "Location", "Location"},
      {"Windows.Devices.Enumeration.DeviceClass", "1,2", "PortableStorageDevice"},
      {"Windows.Devices.Enumeration.DeviceClass", "7", "Windows.Devices.Enumeration.DeviceClass"},
      {"Windows.Devices.Enumeration.DeviceInformationKind", "0", "Unknown"},
      {"Windows.Devices.Enumeration.DeviceInformationKind", "AssociationEndpointService", "AssociationEndpointService"},
      {"Windows.Devices.Enumeration.DeviceInformationKind", "8", "Windows.Devices.Enumeration.DeviceInformationKind"},
      {"Windows.Devices.Enumeration.DevicePairingProtectionLevel", "3", "EncryptionAndAuthentication"},
      {"Windows.Devices.Enumeration.DevicePairingProtectionLevel", "Encryption,None", "EncryptionAndAuthentication"},
      {"Windows.Devices.Enumeration.DevicePairingProtectionLevel", "4",
       "Windows.Devices.Enumeration.DevicePairingProtectionLevel"},
  };
  for (auto [type, text, reads] : cases) EXPECT_EQ(Type(type)->CreateFromString(text)->ToString(), reads) << text;
  auto display = OrvaneTouchpad::DeviceInformationDisplay::Create(
      std::make_shared<platform::DeviceInformation>("id", "name", platform::DeviceInformationKind::Unknown));
  // The same reading applies to a value that comes from a member's getter and not from text.
  EXPECT_EQ(Type("OrvaneTouchpad.DeviceInformationDisplay")->GetMember("Kind")->GetValue(display)->ToString(),
            "Unknown");
}

TEST_F(ProviderTest, MembersReadAndWriteRealInstances) {
  auto info = std::make_shared<OrvaneTouchpad::DeviceSelectorInfo>("Pads", platform::DeviceClass::All, "sel");
  auto selectorType = Type("OrvaneTouchpad.DeviceSelectorInfo");
  auto member = [&](const char* name) { return selectorType->GetMember(name); };
  EXPECT_EQ(member("Selector")->GetValue(info)->ToString(), "sel");
  member("Selector")->SetValue(info, Box(std::string("other")));
  member("DisplayName")->SetValue(info, Box(std::string("Renamed")));
  member("Kind")->SetValue(info, Box(platform::DeviceInformationKind::AssociationEndpoint));
  // The member's own type turns the text into a boxed value of the enumeration that the setter
  // expects, so no enumeration has to be named here.
  member("DeviceClassSelector")
      ->SetValue(info, selectorType->GetMember("DeviceClassSelector")->Type()->CreateFromString("Location"));
  // Read through the object's own accessors, so a setter and getter that agree on a wrong place
  // cannot hide it.
  EXPECT_EQ(info->Selector(), "other");
  EXPECT_EQ(info->DisplayName(), "Renamed");
  EXPECT_EQ(info->Kind(), platform::DeviceInformationKind::AssociationEndpoint);
  EXPECT_EQ(info->DeviceClassSelector(), platform::DeviceClass::Location);
  EXPECT_EQ(member("Kind")->GetValue(info)->ToString(), "AssociationEndpoint");

  auto choice = OrvaneTouchpad::DeviceInformationKindChoices::AllKindChoices()->GetAt(7);
  auto kinds = Type("OrvaneTouchpad.DeviceInformationKindChoice")->GetMember("DeviceInformationKinds");
  // Collections are compared by pointer: the getter hands out the object's own collection, not a
  // copy.
  EXPECT_EQ(kinds->GetValue(choice), choice->DeviceInformationKinds());
  // Takes the collection of another entry and sets it on this one; the accessor must then return
  // that very collection.
  auto otherKinds = OrvaneTouchpad::DeviceInformationKindChoices::AllKindChoices()->GetAt(0)->DeviceInformationKinds();
  kinds->SetValue(choice, otherKinds);
  EXPECT_EQ(choice->DeviceInformationKinds(), otherKinds);

  auto level = OrvaneTouchpad::ProtectionSelectorChoices::AllProtectionLevels()->GetAt(0);
  Type("OrvaneTouchpad.ProtectionLevelSelectorInfo")
      ->GetMember("ProtectionLevel")
      ->SetValue(level, Box(platform::DevicePairingProtectionLevel::Encryption));
  EXPECT_EQ(level->ProtectionLevel(), platform::DevicePairingProtectionLevel::Encryption);

  // Supplies a property and both pairing flags, so that the members below have something other
  // than defaults to read.
  auto record = std::make_shared<platform::DeviceInformation>("id-9", "Pad", platform::DeviceInformationKind::Device,
                                                              platform::DevicePropertyMap{{"Enabled", Box(true)}},
                                                              platform::DeviceInformationPairing{true, true});
  auto display = OrvaneTouchpad::DeviceInformationDisplay::Create(record);
  auto displayType = Type("OrvaneTouchpad.DeviceInformationDisplay");
  // Looks the member up again for each read, which works without holding on to it.
  auto read = [&](const char* name) { return displayType->GetMember(name)->GetValue(display); };
  EXPECT_EQ(read("DeviceInfo"), record);
  EXPECT_EQ(read("Id")->ToString(), "id-9");
  EXPECT_EQ(read("Name")->ToString(), "Pad");
  EXPECT_EQ(read("KindString")->ToString(), "Device");
  EXPECT_EQ(read("CanPair")->ToString(), "True");
  EXPECT_EQ(read("IsPaired")->ToString(), "True");
  // Properties comes back as a general object pointer, so it has to be cast to the map view before
  // its keys can be asked for.
  auto properties = std::dynamic_pointer_cast<platform::IMapView<std::string, ObjectPtr>>(read("Properties"));
  ASSERT_NE(properties, nullptr);
  EXPECT_TRUE(properties->HasKey("Enabled"));
  auto image = std::make_shared<platform::BitmapImage>();
  displayType->GetMember("GlyphBitmapImage")->SetValue(display, image);
  // The getter must return the same image object that was set.
  EXPECT_EQ(read("GlyphBitmapImage"), image);
}

TEST_F(ProviderTest, MemberMisuseFailsWithItsCode) {
  auto info = std::make_shared<OrvaneTouchpad::DeviceSelectorInfo>("Pads", platform::DeviceClass::All, "sel");
  auto display = OrvaneTouchpad::DeviceInformationDisplay::Create(
      std::make_shared<platform::DeviceInformation>("id", "name", platform::DeviceInformationKind::Device));
  auto selector = Member("OrvaneTouchpad.DeviceSelectorInfo.Selector");
  auto kind = Member("OrvaneTouchpad.DeviceSelectorInfo.Kind");
  auto displayName = Member("OrvaneTouchpad.DeviceInformationDisplay.Name");
  auto glyph = Member("OrvaneTouchpad.DeviceInformationDisplay.GlyphBitmapImage");
  // Each call is kept unrun in a function, so the loop can catch its failure and name the case in
  // the message.
  struct Case {
    const char* what;
    std::function<void()> call;
    int32_t code;
  };
  // A read-only member has no setter, and setting it fails with the same code as a null instance.
  // An instance or value of the wrong class is an invalid cast; that includes a box of another
  // enumeration, although both hold plain numbers.
  const Case cases[] = {
      {"read-only set", [&] { displayName->SetValue(display, Box(std::string("x"))); },
       platform::failure::kNullReference},
      {"get on another class", [&] { selector->GetValue(display); }, platform::failure::kInvalidCast},
      {"set on another class", [&] { selector->SetValue(display, Box(std::string("x"))); },
       platform::failure::kInvalidCast},
      {"string from a number", [&] { selector->SetValue(info, Box(int32_t{1})); }, platform::failure::kInvalidCast},
      {"kind from another enumeration", [&] { kind->SetValue(info, Box(platform::DeviceClass::All)); },
       platform::failure::kInvalidCast},
      {"image from a string", [&] { glyph->SetValue(display, Box(std::string("x"))); },
       platform::failure::kInvalidCast},
      {"no instance", [&] { selector->GetValue(nullptr); }, platform::failure::kNullReference},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureOf(c.call), c.code) << c.what;
  // The refused writes to Selector must leave the old value in place.
  EXPECT_EQ(info->Selector(), "sel");
}

TEST_F(ProviderTest, SystemTypesKnowOnlyTheirName) {
  // Only the name and the underlying type can be asked of a system type. Code that walks a base
  // chain has to stop there, as BaseType fails too and does not return null.
  auto object = Type("Object");
  EXPECT_EQ(object->FullName(), "Object");
  EXPECT_EQ(object->UnderlyingType().Name, "Object");
  EXPECT_EQ(object->UnderlyingType().Kind, platform::TypeKind::Primitive);
  // Separate functions keep one failure from hiding the next; the index in the message tells which
  // call it was.
  const std::function<void()> calls[] = {
      [&] { object->BaseType(); },
      [&] { object->ContentProperty(); },
      [&] { object->IsArray(); },
      [&] { object->IsCollection(); },
      [&] { object->IsConstructible(); },
      [&] { object->IsDictionary(); },
      [&] { object->IsMarkupExtension(); },
      [&] { object->IsBindable(); },
      [&] { object->ItemType(); },
      [&] { object->KeyType(); },
      [&] { object->ActivateInstance(); },
      [&] { object->CreateFromString("x"); },
      [&] { object->GetMember("x"); },
      [&] { object->AddToVector(nullptr, nullptr); },
      [&] { object->AddToMap(nullptr, nullptr, nullptr); },
      [&] { object->RunInitializer(); },
  };
  for (size_t i = 0; i < std::size(calls); ++i)
    EXPECT_EQ(FailureOf(calls[i]), platform::failure::kNotImplemented) << "call " << i;
}

TEST_F(ProviderTest, TypesAreRebuiltOnceNothingHoldsThem) {
  auto first = Type("OrvaneTouchpad.DeviceSelectorChoices");
  std::weak_ptr<IXamlType> weak = first;
  // The temporary from this second lookup is gone when the statement ends, leaving first as the
  // only owner in the test.
  EXPECT_EQ(Type("OrvaneTouchpad.DeviceSelectorChoices"), first);
  first.reset();
  EXPECT_TRUE(weak.expired()) << "the cache must not keep a type alive";
  // The expired entry must not be taken for an answer: the lookup has to build the type again.
  auto second = Type("OrvaneTouchpad.DeviceSelectorChoices");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->FullName(), "OrvaneTouchpad.DeviceSelectorChoices");
}

TEST_F(ProviderTest, ProviderOutlivesNothingItCaches) {
  // A weak pointer watches the provider without keeping it alive.
  std::weak_ptr<XamlTypeInfoProvider> weak = provider;
  auto member = Member("OrvaneTouchpad.DeviceSelectorInfo.Kind");
  // While the provider lives, the member can resolve its type, so the null further down comes from
  // the provider's end.
  ASSERT_NE(member->Type(), nullptr);
  provider.reset();
  EXPECT_TRUE(weak.expired()) << "its cached members must not keep the provider alive";
  // A member may outlive its provider; it then gives null for its type, which callers holding on
  // to members have to expect.
  EXPECT_EQ(member->Type(), nullptr);
}

// Another provider, answering with a type of its own for one name.
class OtherProvider : public platform::IXamlMetadataProvider {
 public:
  // Answers for the one name given and gives null for others.
  OtherProvider(std::string name, std::shared_ptr<IXamlType> answer) : name_(std::move(name)), answer_(answer) {}
  // Passes on to the lookup by string, so a request through either overload is counted once.
  std::shared_ptr<IXamlType> GetXamlType(const platform::TypeName& type) override { return GetXamlType(type.Name); }
  std::shared_ptr<IXamlType> GetXamlType(const std::string& name) override {
    // Counted before the comparison, so requests that get null count as well.
    ++asked;
    return name == name_ ? answer_ : nullptr;
  }
  std::vector<platform::XmlnsDefinition> GetXmlnsDefinitions() override { return {}; }
  int asked = 0;

 private:
  std::string name_;
  std::shared_ptr<IXamlType> answer_;
};

TEST_F(ProviderTest, OtherProvidersServeWhatTheTablesOnlyStandInFor) {
  const std::string stub = "Windows.Devices.Enumeration.DeviceInformation";
  // A constructible answer: a type from the tables with an activator, under its own name.
  auto constructible = std::make_shared<XamlTypeInfoProvider>()->FindTypeByName("OrvaneTouchpad.DeviceSelectorChoices");
  // The provider made here is gone after the statement, but the type stays alive through this
  // pointer and still answers.
  auto plain = std::make_shared<XamlTypeInfoProvider>()->FindTypeByName("System.Enum");
  auto plainProvider = std::make_shared<OtherProvider>(stub, plain);
  auto constructibleProvider = std::make_shared<OtherProvider>(stub, constructible);
  auto unknownProvider = std::make_shared<OtherProvider>("Other.Type", plain);
  provider->ExtraProviders() = {plainProvider, unknownProvider};

  auto built = Type(stub);
  EXPECT_EQ(built->FullName(), stub) << "a non-constructible answer does not replace a built stub";
  // The tables can build the stub, yet the other provider was asked first whether it has something
  // better.
  EXPECT_EQ(plainProvider->asked, 1);
  EXPECT_EQ(Type("Other.Type"), plain) << "with nothing built, any answer serves";
  Type("OrvaneTouchpad.MainPage");
  // The stub lookup asked once and Other.Type a second time; the page is a local type and adds
  // nothing.
  EXPECT_EQ(plainProvider->asked, 2) << "local types are not asked for";

  // Lets the cached stub expire; while it was held, the next lookup could be answered from the
  // cache without asking the new list.
  built.reset();
  // The order matters: the first provider's answer is passed over because it is not constructible,
  // the second one's is taken, and the third must not be reached.
  provider->ExtraProviders() = {plainProvider, constructibleProvider, unknownProvider};
  const int askedBefore = unknownProvider->asked;
  EXPECT_EQ(Type(stub), constructible);
  EXPECT_EQ(unknownProvider->asked, askedBefore) << "a constructible answer ends the search";
  // The lookup by TypeName must reach the same replacement as the lookup by string.
  EXPECT_EQ(provider->FindTypeByTypeName({stub, platform::TypeKind::Metadata}), constructible);
}

}  // namespace
}  // namespace XamlTypeInfo::InfoProvider
