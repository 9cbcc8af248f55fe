/*
 * Pins the contents and order of two fixed lists of choices, device information kinds and
 * protection levels, against tables compared row by row. It also pins identity: reading a list
 * again builds new records, and a search finds a record only in the list it came from, however
 * alike the contents are.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enumeration/device_information_kind_choices.h"
#include "enumeration/protection_selector_choices.h"
#include "view_items.h"

namespace OrvaneTouchpad {
namespace {

using Kind = platform::DeviceInformationKind;
using Level = platform::DevicePairingProtectionLevel;

TEST(DeviceInformationKindChoicesTest, RowsInOrder) {
  struct Row {
    std::string name;
    std::vector<Kind> kinds;
  };
  // Only the last row carries two kinds, and its name joins both.
  const std::vector<Row> expected = {
      {"DeviceContainer", {Kind::DeviceContainer}},
      {"Device", {Kind::Device}},
      {"DeviceInterface", {Kind::DeviceInterface}},
      {"DeviceInterfaceClass", {Kind::DeviceInterfaceClass}},
      {"AssociationEndpointContainer", {Kind::AssociationEndpointContainer}},
      {"AssociationEndpoint", {Kind::AssociationEndpoint}},
      {"AssociationEndpointService", {Kind::AssociationEndpointService}},
      {"AssociationEndpointService and DeviceInterface", {Kind::AssociationEndpointService, Kind::DeviceInterface}},
  };
  auto choices = Items(DeviceInformationKindChoices::AllKindChoices());
  // Stops the test on a wrong count, so the loop cannot index past the expected rows.
  ASSERT_EQ(choices.size(), expected.size());
  for (size_t i = 0; i < choices.size(); ++i) {
    EXPECT_EQ(choices[i]->DisplayName(), expected[i].name) << i;
    EXPECT_EQ(Items(choices[i]->DeviceInformationKinds()), expected[i].kinds) << i;
  }
}

TEST(DeviceInformationKindChoicesTest, EveryReadBuildsNewRecordsAndKindLists) {
  auto first = DeviceInformationKindChoices::AllKindChoices();
  auto second = DeviceInformationKindChoices::AllKindChoices();
  // Each row's kinds list is compared with those of the rows before it, so two rows sharing one
  // list would be caught. For 8 rows that makes 0 + 1 + ... + 7 = 28 comparisons.
  std::vector<DeviceInformationKindList> seenLists;
  for (uint32_t i = 0; i < first->Size(); ++i) {
    auto mine = first->GetAt(i);
    auto theirs = second->GetAt(i);
    EXPECT_NE(mine, theirs);
    EXPECT_NE(mine->DeviceInformationKinds(), theirs->DeviceInformationKinds());
    // The lists differ as objects, as checked just above, but must hold equal kinds.
    EXPECT_EQ(Items(mine->DeviceInformationKinds()), Items(theirs->DeviceInformationKinds()));
    uint32_t index = 0;
    EXPECT_FALSE(first->IndexOf(theirs, index)) << i;
    for (const auto& seen : seenLists) EXPECT_NE(seen, mine->DeviceInformationKinds()) << "shared kinds list " << i;
    seenLists.push_back(mine->DeviceInformationKinds());
  }
}

TEST(ProtectionSelectorChoicesTest, RowsInOrderWithTheirOwnDisplayNames) {
  struct Row {
    std::string name;
    Level level;
  };
  // Display names are texts of their own: EncryptionAndAuthentication reads "Encryption and
  // authentication".
  const Row expected[] = {
      {"Default", Level::Default},
      {"None", Level::None},
      {"Encryption", Level::Encryption},
      {"Encryption and authentication", Level::EncryptionAndAuthentication},
  };
  auto levels = Items(ProtectionSelectorChoices::AllProtectionLevels());
  ASSERT_EQ(levels.size(), std::size(expected));
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i]->DisplayName(), expected[i].name) << i;
    EXPECT_EQ(levels[i]->ProtectionLevel(), expected[i].level) << i;
  }
}

TEST(ProtectionSelectorChoicesTest, ListsFindOnlyTheirOwnRecords) {
  auto first = ProtectionSelectorChoices::AllProtectionLevels();
  auto second = ProtectionSelectorChoices::AllProtectionLevels();
  uint32_t index = 0;
  // Position 3 is the last of the four rows. Its record is found at 3 in its own list, while the
  // matching record of the second read is not found there.
  EXPECT_TRUE(first->IndexOf(first->GetAt(3), index));
  EXPECT_EQ(index, 3u);
  EXPECT_FALSE(first->IndexOf(second->GetAt(3), index));
}

}  // namespace
}  // namespace OrvaneTouchpad
