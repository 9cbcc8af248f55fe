/*
 * Checks the ready-made device selector records and lists against two expected tables. ContentOf
 * flattens a record into a tuple so that records, which are handed out as pointers, can be
 * compared by value. TableA holds the standard list and TableB the single records; the combined
 * lists must equal TableA, or nothing, followed by chosen rows of TableB. Most expected selector
 * texts are asked of the platform at run time, so one test makes sure that those texts differ from
 * one another. The remaining tests cover record identity, reads past the end, and the record's
 * constructor and setters.
 */
#include "enumeration/device_selector_choices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/failure.h"
#include "platform/runtime/device_selectors.h"
#include "view_items.h"

namespace OrvaneTouchpad {
namespace {

using platform::DeviceClass;
using Kind = platform::DeviceInformationKind;

using Content = std::tuple<std::string, DeviceClass, std::string, Kind>;

// Comparing two DeviceSelectorInfoPtr values would compare addresses; the tuple compares what the
// records say. The order of the fields must match Content.
Content ContentOf(const DeviceSelectorInfoPtr& record) {
  return {record->DisplayName(), record->DeviceClassSelector(), record->Selector(), record->Kind()};
}

// Keeps the list's order, so comparing two results checks the position of each record as well as
// its content. An empty list gives an empty vector.
std::vector<Content> ContentOf(const DeviceSelectorList& list) {
  std::vector<Content> contents;
  for (const auto& record : Items(list)) contents.push_back(ContentOf(record));
  return contents;
}

// The expected standard list, twelve rows in order. A row selects either by device class with an
// empty selector, or by a selector text with DeviceClass::All; the first row has neither and so
// narrows nothing. Kind stays Unknown throughout.
std::vector<Content> TableA() {
  // Shared by the last two rows, which differ in their display name alone.
  const std::string proximity = platform::ProximityDevice::GetDeviceSelector();
  return {
      {"All Device Interfaces (default)", DeviceClass::All, "", Kind::Unknown},
      {"Audio Capture", DeviceClass::AudioCapture, "", Kind::Unknown},
      {"Audio Render", DeviceClass::AudioRender, "", Kind::Unknown},
      {"Image Scanner", DeviceClass::ImageScanner, "", Kind::Unknown},
      {"Location", DeviceClass::Location, "", Kind::Unknown},
      {"Portable Storage", DeviceClass::PortableStorageDevice, "", Kind::Unknown},
      {"Video Capture", DeviceClass::VideoCapture, "", Kind::Unknown},
      {"Human Interface (HID)", DeviceClass::All, platform::HidDevice::GetDeviceSelector(0, 0), Kind::Unknown},
      {"Activity Sensor", DeviceClass::All, platform::ActivitySensor::GetDeviceSelector(), Kind::Unknown},
      {"Pedometer", DeviceClass::All, platform::Pedometer::GetDeviceSelector(), Kind::Unknown},
      {"Proximity", DeviceClass::All, proximity, Kind::Unknown},
      {"Proximity Sensor", DeviceClass::All, proximity, Kind::Unknown},
  };
}

// Vector equality fails on a missing, extra or moved row as well as on a changed one.
TEST(DeviceSelectorChoicesTest, StandardSelectorsAreTableAInOrder) {
  EXPECT_EQ(ContentOf(DeviceSelectorChoices::StandardSelectors()), TableA());
}

// Several calls appear with different arguments, such as HID with (0, 0), (1, 0) and (0, 1). If
// the platform ignored an argument, two texts would be equal and a record built with the wrong
// argument could pass unnoticed.
TEST(DeviceSelectorChoicesTest, PlatformSelectorsAreDistinctFromEachOther) {
  // Otherwise the comparisons with the platform's texts below would prove nothing.
  const std::vector<std::string> selectors = {
      platform::HidDevice::GetDeviceSelector(0, 0),
      platform::HidDevice::GetDeviceSelector(1, 0),
      platform::HidDevice::GetDeviceSelector(0, 1),
      platform::ActivitySensor::GetDeviceSelector(),
      platform::Pedometer::GetDeviceSelector(),
      platform::ProximityDevice::GetDeviceSelector(),
      platform::BluetoothDevice::GetDeviceSelectorFromPairingState(false),
      platform::BluetoothDevice::GetDeviceSelectorFromPairingState(true),
      platform::BluetoothLEDevice::GetDeviceSelectorFromPairingState(false),
      platform::BluetoothLEDevice::GetDeviceSelectorFromPairingState(true),
      platform::WiFiDirectDevice::GetDeviceSelector(),
      platform::WiFiDirectDevice::GetDeviceSelector(platform::WiFiDirectDeviceSelectorType::DeviceInterface),
      platform::WiFiDirectDevice::GetDeviceSelector(platform::WiFiDirectDeviceSelectorType::AssociationEndpoint),
      platform::PosPrinter::GetDeviceSelector(),
      platform::CastingDevice::GetDeviceSelector(platform::CastingPlaybackTypes::Video),
      platform::CastingDevice::GetDeviceSelector(platform::CastingPlaybackTypes::Audio),
      platform::DialDevice::GetDeviceSelector(""),
      platform::DialDevice::GetDeviceSelector("app"),
  };
  // Starting j at i + 1 compares each pair once and never a text with itself: 18 texts make 153
  // pairs. Empty texts are refused separately, because one single empty text would still differ
  // from the others.
  for (size_t i = 0; i < selectors.size(); ++i) {
    EXPECT_FALSE(selectors[i].empty()) << i;
    for (size_t j = i + 1; j < selectors.size(); ++j) EXPECT_NE(selectors[i], selectors[j]) << i << " vs " << j;
  }
}

// One expected single record. The record is built when read is called, not when the table is, so
// tests that need only the expected content never call it. The id names the row in a failure
// message.
struct SingleCase {
  const char* id;
  std::function<DeviceSelectorInfoPtr()> read;
  Content expected;
};

// The combined lists pick these rows by number, with row Bn at index n - 1, so a row inserted or
// moved here changes what those lists are expected to hold. Rows B1, B4, B12 and B13 spell out a
// protocol id and expect Kind::AssociationEndpoint; the others take their text from the platform
// and expect Kind::Unknown.
std::vector<SingleCase> TableB() {
  using platform::BluetoothDevice;
  using platform::BluetoothLEDevice;
  const std::string aep = "System.Devices.Aep.ProtocolId:=";
  return {
      {"B1",
       DeviceSelectorChoices::BluetoothSelector,
       {"Bluetooth", DeviceClass::All, aep + "\"{e0cbf06c-cd8b-4647-bb8a-263b43f0f974}\"", Kind::AssociationEndpoint}},
      {"B2",
       DeviceSelectorChoices::BluetoothUnpairedSelector,
       {"Bluetooth (unpaired)", DeviceClass::All, BluetoothDevice::GetDeviceSelectorFromPairingState(false),
        Kind::Unknown}},
      {"B3",
       DeviceSelectorChoices::BluetoothPairedSelector,
       {"Bluetooth (paired)", DeviceClass::All, BluetoothDevice::GetDeviceSelectorFromPairingState(true),
        Kind::Unknown}},
      {"B4",
       DeviceSelectorChoices::BluetoothLESelector,
       {"Bluetooth LE", DeviceClass::All, aep + "\"{bb7bb05e-5972-42b5-94fc-76eaa7084d49}\"",
        Kind::AssociationEndpoint}},
      {"B5",
       DeviceSelectorChoices::BluetoothLEUnpairedSelector,
       {"Bluetooth LE (unpaired)", DeviceClass::All, BluetoothLEDevice::GetDeviceSelectorFromPairingState(false),
        Kind::Unknown}},
      {"B6",
       DeviceSelectorChoices::BluetoothLEPairedSelector,
       {"Bluetooth LE (paired)", DeviceClass::All, BluetoothLEDevice::GetDeviceSelectorFromPairingState(true),
        Kind::Unknown}},
      {"B7",
       DeviceSelectorChoices::WiFiDirectSelector,
       {"Wi-Fi Direct", DeviceClass::All,
        platform::WiFiDirectDevice::GetDeviceSelector(platform::WiFiDirectDeviceSelectorType::AssociationEndpoint),
        Kind::Unknown}},
      {"B8",
       DeviceSelectorChoices::WiFiDirectPairedSelector,
       {"Wi-Fi Direct (paired)", DeviceClass::All, platform::WiFiDirectDevice::GetDeviceSelector(), Kind::Unknown}},
      {"B9",
       DeviceSelectorChoices::PosPrinterSelector,
       {"Point of Service Printer", DeviceClass::All, platform::PosPrinter::GetDeviceSelector(), Kind::Unknown}},
      {"B10",
       DeviceSelectorChoices::VideoCastingSelector,
       {"Video Casting", DeviceClass::All,
        platform::CastingDevice::GetDeviceSelector(platform::CastingPlaybackTypes::Video), Kind::Unknown}},
      {"B11",
       DeviceSelectorChoices::DialAllAppsSelector,
       {"DIAL (All apps)", DeviceClass::All, platform::DialDevice::GetDeviceSelector(""), Kind::Unknown}},
      {"B12",
       DeviceSelectorChoices::WsdSelector,
       {"Web Services on Devices (WSD)", DeviceClass::All, aep + "\"{782232aa-a2f9-4993-971b-aedc551346b0}\"",
        Kind::AssociationEndpoint}},
      {"B13",
       DeviceSelectorChoices::UpnpSelector,
       {"UPnP", DeviceClass::All, aep + "\"{0e261de4-12f0-46e6-91ba-428607ccef64}\"", Kind::AssociationEndpoint}},
  };
}

TEST(DeviceSelectorChoicesTest, SingleRecordsAskThePlatformWithTheRightArgument) {
  for (const auto& c : TableB()) EXPECT_EQ(ContentOf(c.read()), c.expected) << c.id;
}

// The length follows from the parts: 31 characters up to and including ":=", 36 for the id, two
// braces and two quotation marks make 71. A lost quote or a stray space shows here without any
// help from TableB.
TEST(DeviceSelectorChoicesTest, ProtocolSelectorsAreSeventyOneCharacters) {
  for (const auto& read : {DeviceSelectorChoices::BluetoothSelector, DeviceSelectorChoices::BluetoothLESelector,
                           DeviceSelectorChoices::WsdSelector, DeviceSelectorChoices::UpnpSelector})
    EXPECT_EQ(read()->Selector().size(), 71u) << read()->DisplayName();
}

TEST(DeviceSelectorChoicesTest, CombinedListsAreTableAThenTheirAdditions) {
  auto b = TableB();
  // Builds an expected list from row numbers that count from 1: with(false, {1, 4}) gives B1 and
  // then B4. The numbers must stay within 1 to 13, since the index is not checked.
  auto with = [&](bool standard, std::vector<int> additions) {
    std::vector<Content> expected = standard ? TableA() : std::vector<Content>{};
    for (int n : additions) expected.push_back(b[n - 1].expected);
    return expected;
  };
  struct ListCase {
    const char* name;
    DeviceSelectorList (*read)();
    // Written by hand beside the expected rows, so that a slip in the tables shows too: 12
    // standard rows and 8 additions make 20, 12 and 3 make 15, and the list without the standard
    // rows has 7.
    size_t count;
    std::vector<Content> expected;
  };
  // The additions stand in list order, not in number order: the pairing-state list, for one, has
  // each paired record (3, 6) before its unpaired one (2, 5).
  const ListCase cases[] = {
      {"StandardPlusPairingStateSelectors", DeviceSelectorChoices::StandardPlusPairingStateSelectors, 20,
       with(true, {3, 2, 6, 5, 7, 9, 10, 11})},
      {"StandardPlusPairedSelectors", DeviceSelectorChoices::StandardPlusPairedSelectors, 15, with(true, {3, 6, 8})},
      {"StandardPlusProtocolSelectors", DeviceSelectorChoices::StandardPlusProtocolSelectors, 20,
       with(true, {1, 4, 7, 9, 10, 11, 12, 13})},
      {"StandardPlusPairedProtocolSelectors", DeviceSelectorChoices::StandardPlusPairedProtocolSelectors, 20,
       with(true, {3, 6, 8, 9, 10, 11, 12, 13})},
      {"ProtocolOnlySelectors", DeviceSelectorChoices::ProtocolOnlySelectors, 7, with(false, {1, 4, 7, 9, 10, 12, 13})},
  };
  for (const auto& c : cases) {
    auto contents = ContentOf(c.read());
    EXPECT_EQ(contents.size(), c.count) << c.name;
    EXPECT_EQ(contents, c.expected) << c.name;
  }
}

// Two reads give equal content in different objects. Code that keeps a record from one read
// therefore can't find it with IndexOf in a list from another read.
TEST(DeviceSelectorChoicesTest, EveryReadBuildsNewRecordsThatListsFindOnlyByIdentity) {
  auto first = DeviceSelectorChoices::StandardPlusProtocolSelectors();
  auto second = DeviceSelectorChoices::StandardPlusProtocolSelectors();
  ASSERT_NE(first, second);
  // Must hold before the loop, which uses the first list's indices to read the second.
  ASSERT_EQ(first->Size(), second->Size());
  for (uint32_t i = 0; i < first->Size(); ++i) {
    auto mine = first->GetAt(i);
    auto theirs = second->GetAt(i);
    EXPECT_NE(mine, theirs) << i;
    EXPECT_EQ(ContentOf(mine), ContentOf(theirs)) << i;
    // No valid index in a list of 20, so the check below passes only if IndexOf wrote the position
    // itself.
    uint32_t index = 99;
    EXPECT_TRUE(first->IndexOf(mine, index));
    EXPECT_EQ(index, i);
    EXPECT_FALSE(first->IndexOf(theirs, index)) << i;
  }
  // Both records are alive during the comparison, so different addresses do mean different
  // objects.
  EXPECT_NE(DeviceSelectorChoices::BluetoothSelector(), DeviceSelectorChoices::BluetoothSelector());
}

TEST(DeviceSelectorChoicesTest, ListsFailPastTheirEnd) {
  auto list = DeviceSelectorChoices::ProtocolOnlySelectors();
  try {
    // The size is the first index past the end, here 7, so this catches a bound that is off by
    // one.
    list->GetAt(list->Size());
    FAIL() << "read past the end";
  } catch (const platform::FailureException& e) {
    EXPECT_EQ(e.Code(), platform::failure::kOutOfBounds);
  }
}

TEST(DeviceSelectorInfoTest, ThreeArgumentConstructorSelectsNoKind) {
  DeviceSelectorInfo info("Pads", DeviceClass::Location, "sel");
  // ContentOf takes a pointer, so it gets one to a copy; the setters below act on the original.
  EXPECT_EQ(ContentOf(std::make_shared<DeviceSelectorInfo>(info)),
            Content("Pads", DeviceClass::Location, "sel", Kind::Unknown));
  // Kind can be set after construction, and a selector can be replaced by an empty one.
  info.SetKind(Kind::Device);
  info.SetSelector("");
  EXPECT_EQ(info.Kind(), Kind::Device);
  EXPECT_EQ(info.Selector(), "");
}

}  // namespace
}  // namespace OrvaneTouchpad
