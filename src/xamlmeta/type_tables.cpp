/*
 * Describes the types that markup can name, with their members and enumeration values, in constant
 * tables, and finds a type by its full name. FindTypeRow uses the name's length to pick a few
 * neighbouring rows and compares only those. A type row then leads on: its activator creates an
 * object, its text function parses an enumeration value, and its two start numbers point into the
 * member and value tables. The tables refer to each other by position, so a row added, moved or
 * renamed in one means checking the numbers in the others.
 */
#include "xamlmeta/type_tables.h"

#include <memory>

#include "enumeration/device_information_display.h"
#include "enumeration/device_information_kind_choices.h"
#include "enumeration/device_selector_choices.h"
#include "enumeration/protection_selector_choices.h"
#include "platform/activation.h"
#include "platform/runtime/device_class.h"
#include "platform/runtime/pairing_protection_level.h"
#include "xamlmeta/enum_text_parser.h"
#include "xamlmeta/member_access.h"

namespace XamlTypeInfo::InfoProvider {
namespace {

using namespace OrvaneTouchpad;
using platform::ObjectPtr;
using platform::TypeKind::Custom;
using platform::TypeKind::Metadata;

// One plain function per class, so that its address fits the activator column. The class needs a
// constructor without arguments and must convert to ObjectPtr. Each call makes a new object, owned
// by whoever holds the returned pointer. Types whose activator is null in the table cannot be
// created this way.
template <class C>
ObjectPtr New() {
  return std::make_shared<C>();
}

// The page comes from its own factory, as when a frame navigates to it.
ObjectPtr NewMainPage() { return platform::ActivateInstance("OrvaneTouchpad.MainPage"); }

// Gives each enumeration its own text function. ParseEnumText does the reading and fails for text
// it cannot take; the number it returns is not checked against the listed values. For DeviceClass,
// "1, 2" is ORed to 3, which is the value of PortableStorageDevice.
template <class E>
ObjectPtr EnumFromText(const XamlUserType& type, const std::string& text) {
  // The cast to E comes before the boxing because a property setter unboxes exactly its own
  // enumeration type: a boxed plain number would fail there with kInvalidCast.
  return platform::Box(static_cast<E>(ParseEnumText(type, text)));
}

using Selector = DeviceSelectorInfo;
using Display = DeviceInformationDisplay;
using KindChoice = DeviceInformationKindChoice;
using Protection = ProtectionLevelSelectorInfo;

// Carried by the program's own classes in the table below, except the main page, which is local
// but not marked bindable.
constexpr uint8_t kLocalBindable = kLocalType | kBindable;

// clang-format off
constexpr TypeRow kTypeRows[] = {
  // full name                                  base                 kind      activator                        from text                                              members enums  flags
  {"Object",                                    "",                  Metadata, nullptr,                         nullptr,                                               0,      0,     kSystemType},
  {"String",                                    "",                  Metadata, nullptr,                         nullptr,                                               0,      0,     kSystemType},
  {"System.Enum",                               "System.ValueType",  Metadata, nullptr,                         nullptr,                                               0,      0,     kNoFlags},
  {"System.ValueType",                          "Object",            Metadata, nullptr,                         nullptr,                                               0,      0,     kNoFlags},
  {"OrvaneTouchpad.MainPage",                   "Windows.UI.Xaml.Controls.Page",
                                                                     Custom,   NewMainPage,                     nullptr,                                               0,      0,     kLocalType},
  {"Windows.UI.Xaml.Controls.Page",             "",                  Metadata, nullptr,                         nullptr,                                               0,      0,     kSystemType},
  {"OrvaneTouchpad.DeviceSelectorInfo",         "Object",            Custom,   nullptr,                         nullptr,                                               0,      0,     kLocalBindable},
  {"OrvaneTouchpad.DeviceSelectorChoices",      "Object",            Custom,   New<DeviceSelectorChoices>,      nullptr,                                               4,      0,     kLocalBindable},
  {"Windows.UI.Xaml.Controls.UserControl",      "",                  Metadata, nullptr,                         nullptr,                                               4,      0,     kSystemType},
  {"OrvaneTouchpad.DeviceInformationDisplay",   "Object",            Custom,   nullptr,                         nullptr,                                               4,      0,     kLocalBindable},
  {"Windows.Devices.Enumeration.DeviceClass",   "System.Enum",       Metadata, nullptr,                         EnumFromText<platform::DeviceClass>,                   13,     0,     kNoFlags},
  {"OrvaneTouchpad.ProtectionSelectorChoices",  "Object",            Custom,   New<ProtectionSelectorChoices>,  nullptr,                                               13,     7,     kLocalBindable},
  {"Windows.UI.Xaml.Media.Imaging.BitmapImage", "",                  Metadata, nullptr,                         nullptr,                                               13,     7,     kSystemType},
  {"OrvaneTouchpad.DeviceInformationKindChoice", "Object",           Custom,   nullptr,                         nullptr,                                               13,     7,     kLocalBindable},
  {"OrvaneTouchpad.ProtectionLevelSelectorInfo", "Object",           Custom,   nullptr,                         nullptr,                                               15,     7,     kLocalBindable},
  {"OrvaneTouchpad.DeviceInformationKindChoices", "Object",          Custom,   New<DeviceInformationKindChoices>, nullptr,                                             17,     7,     kLocalBindable},
  {"Windows.Devices.Enumeration.DeviceInformation", "",              Metadata, nullptr,                         nullptr,                                               17,     7,     kReturnTypeStub},
  {"Windows.Devices.Enumeration.DeviceInformationKind", "System.Enum",
                                                                     Metadata, nullptr,                         EnumFromText<platform::DeviceInformationKind>,         17,     7,     kNoFlags},
  {"Windows.Devices.Enumeration.DevicePairingProtectionLevel", "System.Enum",
                                                                     Metadata, nullptr,                         EnumFromText<platform::DevicePairingProtectionLevel>,  17,     15,    kNoFlags},
  {"Windows.Foundation.Collections.IMapView`2<String, Object>", "",  Metadata, nullptr,                         nullptr,                                               17,     19,    kReturnTypeStub},
  {"Windows.Foundation.Collections.IVectorView`1<Windows.Devices.Enumeration.DeviceInformationKind>", "",
                                                                     Metadata, nullptr,                         nullptr,                                               17,     19,    kReturnTypeStub},
  {"",                                          "",                  Metadata, nullptr,                         nullptr,                                               17,     19,    kNoFlags},
};

// Members stand grouped by declaring type, in the order of the type rows, and a type's group runs
// from its own start number to that of the next row. DeviceInformationDisplay starts at 4 and the
// next row at 13, so it owns rows 4 to 12. A member added to it moves the start of every later
// type row up by one, the closing row included. Names repeat between groups, as DisplayName does,
// so a name identifies a member only within its group. A null setter goes with kReadOnly, and each
// type name given here has a type row of its own.
constexpr MemberRow kMemberRows[] = {
  // OrvaneTouchpad.DeviceSelectorInfo
  {"Selector",               Get<Selector, &Selector::Selector>,             Set<Selector, &Selector::SetSelector>,       "String",                                            kReadWrite},
  {"Kind",                   Get<Selector, &Selector::Kind>,                 Set<Selector, &Selector::SetKind>,           "Windows.Devices.Enumeration.DeviceInformationKind", kReadWrite},
  {"DeviceClassSelector",    Get<Selector, &Selector::DeviceClassSelector>,  Set<Selector, &Selector::SetDeviceClassSelector>, "Windows.Devices.Enumeration.DeviceClass",  kReadWrite},
  {"DisplayName",            Get<Selector, &Selector::DisplayName>,          Set<Selector, &Selector::SetDisplayName>,    "String",                                            kReadWrite},
  // OrvaneTouchpad.DeviceInformationDisplay
  {"DeviceInfo",             Get<Display, &Display::DeviceInfo>,             nullptr,                                     "Windows.Devices.Enumeration.DeviceInformation",     kReadOnly},
  {"IsPaired",               Get<Display, &Display::IsPaired>,               nullptr,                                     "String",                                            kReadOnly},
  {"CanPair",                Get<Display, &Display::CanPair>,                nullptr,                                     "String",                                            kReadOnly},
  {"Properties",             Get<Display, &Display::Properties>,             nullptr,                                     "Windows.Foundation.Collections.IMapView`2<String, Object>", kReadOnly},
  {"GlyphBitmapImage",       Get<Display, &Display::GlyphBitmapImage>,       Set<Display, &Display::SetGlyphBitmapImage>, "Windows.UI.Xaml.Media.Imaging.BitmapImage",         kReadWrite},
  {"Name",                   Get<Display, &Display::Name>,                   nullptr,                                     "String",                                            kReadOnly},
  {"Id",                     Get<Display, &Display::Id>,                     nullptr,                                     "String",                                            kReadOnly},
  {"KindString",             Get<Display, &Display::KindString>,             nullptr,                                     "String",                                            kReadOnly},
  {"Kind",                   Get<Display, &Display::Kind>,                   nullptr,                                     "Windows.Devices.Enumeration.DeviceInformationKind", kReadOnly},
  // OrvaneTouchpad.DeviceInformationKindChoice
  {"DeviceInformationKinds", Get<KindChoice, &KindChoice::DeviceInformationKinds>, Set<KindChoice, &KindChoice::SetDeviceInformationKinds>,
                                                                                                                          "Windows.Foundation.Collections.IVectorView`1<Windows.Devices.Enumeration.DeviceInformationKind>", kReadWrite},
  {"DisplayName",            Get<KindChoice, &KindChoice::DisplayName>,      Set<KindChoice, &KindChoice::SetDisplayName>, "String",                                           kReadWrite},
  // OrvaneTouchpad.ProtectionLevelSelectorInfo
  {"ProtectionLevel",        Get<Protection, &Protection::ProtectionLevel>,  Set<Protection, &Protection::SetProtectionLevel>, "Windows.Devices.Enumeration.DevicePairingProtectionLevel", kReadWrite},
  {"DisplayName",            Get<Protection, &Protection::DisplayName>,      Set<Protection, &Protection::SetDisplayName>, "String",                                           kReadWrite},
};

// Grouped like the members, by the enum start numbers: DeviceClass owns rows 0 to 6,
// DeviceInformationKind 7 to 14 and DevicePairingProtectionLevel 15 to 18. Values start again at 0
// in each group, so neither a name nor a number says anything without its type: 1 is AudioCapture,
// DeviceInterface or None.
constexpr EnumValueRow kEnumValueRows[] = {
  // Windows.Devices.Enumeration.DeviceClass
  {"All", 0}, {"AudioCapture", 1}, {"AudioRender", 2}, {"PortableStorageDevice", 3}, {"VideoCapture", 4},
  {"ImageScanner", 5}, {"Location", 6},
  // Windows.Devices.Enumeration.DeviceInformationKind
  {"Unknown", 0}, {"DeviceInterface", 1}, {"DeviceContainer", 2}, {"Device", 3}, {"DeviceInterfaceClass", 4},
  {"AssociationEndpoint", 5}, {"AssociationEndpointContainer", 6}, {"AssociationEndpointService", 7},
  // Windows.Devices.Enumeration.DevicePairingProtectionLevel
  {"Default", 0}, {"None", 1}, {"Encryption", 2}, {"EncryptionAndAuthentication", 3},
};

// For each name length, the first type row whose name is at least that long. This works only while
// the type rows are sorted by name length. Names of length n fill the rows from entry n up to, but
// not including, entry n + 1: entries 36 and 37 are 7 and 9, so rows 7 and 8 have 36 characters.
// Two equal entries mean that no name has that length, as at 10 and 11. A type added with a name
// of length n raises every entry after n by one.
constexpr uint16_t kNameLengthIndex[] = {
     0,  0,  0,  0,  0,  0,  0,  2,  2,  2,  // lengths 0 to 9
     2,  2,  3,  3,  3,  3,  3,  4,  4,  4,  // lengths 10 to 19
     4,  4,  4,  4,  5,  5,  5,  5,  5,  5,  // lengths 20 to 29
     6,  6,  6,  6,  7,  7,  7,  9,  9,  9,  // lengths 30 to 39
    11, 12, 13, 15, 16, 16, 17, 17, 17, 17,  // lengths 40 to 49
    18, 18, 18, 18, 18, 18, 18, 19, 20, 20,  // lengths 50 to 59
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // lengths 60 to 69
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // lengths 70 to 79
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // lengths 80 to 89
    20, 20, 20, 20, 20, 20,                  // lengths 90 to 95
    21,                                      // closes length 95
};
// clang-format on

}  // namespace

// The span counts the nameless closing row too, so a walk over the types has to stop one short of
// its size. That row is there to end the member and value groups of the last real type, which
// makes reading the row after any found type valid.
const std::span<const TypeRow> TypeTable = kTypeRows;
const std::span<const MemberRow> MemberTable = kMemberRows;
const std::span<const EnumValueRow> EnumValueTable = kEnumValueRows;
// Holds one entry more than there are lengths from 0 to 95, so that the longest name has an end to
// its range as well.
const std::span<const uint16_t> NameLengthIndex = kNameLengthIndex;

// Returns null for an unknown name, the empty one included, since entries 0 and 1 are equal. The
// comparison is exact, with case and the blank after a comma in generic names both counting. The
// result points into the constant table and stays valid for the whole run; callers do not own it.
const TypeRow* FindTypeRow(std::string_view fullName) {
  const size_t length = fullName.size();
  // Both entry length and entry length + 1 are read below. With 97 entries, 95 is the longest
  // length let through; from 96 on no name can match.
  if (length + 1 >= NameLengthIndex.size()) return nullptr;
  // Length 39 gives rows 9 and 10: "Windows.Devices.Enumeration.DeviceClass" fails against
  // OrvaneTouchpad.DeviceInformationDisplay, equally long, and is found in row 10. The nameless
  // row 21 is outside every range.
  for (uint16_t row = NameLengthIndex[length]; row < NameLengthIndex[length + 1]; ++row)
    if (fullName == TypeTable[row].fullName) return &TypeTable[row];
  return nullptr;
}

}  // namespace XamlTypeInfo::InfoProvider
