// The tables are edited by hand; these invariants make a broken edit fail.
#include "xamlmeta/type_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace XamlTypeInfo::InfoProvider {
namespace {

// The rows that name a type: all but the closing one.
std::span<const TypeRow> NamedRows() { return TypeTable.first(TypeTable.size() - 1); }

TEST(TypeTablesTest, RowsAreSortedByNameLengthAndClosedByAnEmptyRow) {
  // One named row and the closing one at least; the other tests rely on this when they take the
  // last named row.
  ASSERT_GE(TypeTable.size(), 2u);
  EXPECT_STREQ(TypeTable.back().fullName, "");
  std::set<std::string_view> seen;
  size_t previous = 0;
  for (const auto& row : NamedRows()) {
    const std::string_view name = row.fullName;
    EXPECT_FALSE(name.empty());
    // Lengths may repeat but not fall; rows of equal length can stand in any order.
    EXPECT_GE(name.size(), previous) << name;
    EXPECT_TRUE(seen.insert(name).second) << "twice: " << name;
    previous = name.size();
  }
}

TEST(TypeTablesTest, LengthIndexPointsAtTheRowsOfEachLength) {
  // The rows are sorted by length, so the last named one is the longest.
  const size_t longest = std::string_view(NamedRows().back().fullName).size();
  // One entry for each length from 0 to the longest, and a final end mark. Names of lengths 6, 6
  // and 11 would need 13 entries: entry 6 is 0, entries 7 to 11 are 2 and entry 12 is 3.
  ASSERT_EQ(NameLengthIndex.size(), longest + 2);
  EXPECT_EQ(NameLengthIndex.front(), 0u);
  EXPECT_EQ(NameLengthIndex.back(), NamedRows().size());
  // Entry n starts the run of length n and entry n + 1 ends it, exclusive. Equal neighbours mean
  // that no name has that length.
  for (size_t n = 0; n + 1 < NameLengthIndex.size(); ++n) {
    ASSERT_LE(NameLengthIndex[n], NameLengthIndex[n + 1]) << "length " << n;
    for (size_t row = NameLengthIndex[n]; row < NameLengthIndex[n + 1]; ++row)
      EXPECT_EQ(std::string_view(TypeTable[row].fullName).size(), n) << "row " << row;
  }
  // The opposite direction: starting from the rows, each must lie inside the run for its length,
  // so none can be left out of the index.
  for (size_t row = 0; row < NamedRows().size(); ++row) {
    const size_t n = std::string_view(TypeTable[row].fullName).size();
    EXPECT_GE(row, NameLengthIndex[n]) << TypeTable[row].fullName;
    EXPECT_LT(row, NameLengthIndex[n + 1]) << TypeTable[row].fullName;
  }
}

TEST(TypeTablesTest, EveryNamedTypeIsARow) {
  auto isRowOrEmpty = [](std::string_view name) { return name.empty() || FindTypeRow(name) != nullptr; };
  for (const auto& row : NamedRows()) {
    // Compares addresses, so the lookup must return the table's own row and not one that merely
    // looks alike.
    EXPECT_EQ(FindTypeRow(row.fullName), &row) << row.fullName;
    EXPECT_TRUE(isRowOrEmpty(row.baseTypeName)) << row.fullName << " base " << row.baseTypeName;
  }
  for (const auto& member : MemberTable) {
    EXPECT_NE(FindTypeRow(member.typeName), nullptr) << member.name << " type " << member.typeName;
    EXPECT_TRUE(isRowOrEmpty(member.targetTypeName)) << member.name;
  }
}

TEST(TypeTablesTest, RunsFollowTheRowsAndEndWithTheTables) {
  // A row stores only where its members and enumeration values start; the next row's start ends
  // the run. The closing row therefore has to hold the table sizes, or the last type's run would
  // have no end.
  EXPECT_EQ(TypeTable.front().firstMember, 0u);
  EXPECT_EQ(TypeTable.front().firstEnumValue, 0u);
  EXPECT_EQ(TypeTable.back().firstMember, MemberTable.size());
  EXPECT_EQ(TypeTable.back().firstEnumValue, EnumValueTable.size());
  // Includes the closing row. Equal starts are allowed and mean a type with no entries.
  for (size_t row = 1; row < TypeTable.size(); ++row) {
    EXPECT_LE(TypeTable[row - 1].firstMember, TypeTable[row].firstMember) << TypeTable[row].fullName;
    EXPECT_LE(TypeTable[row - 1].firstEnumValue, TypeTable[row].firstEnumValue) << TypeTable[row].fullName;
  }
}

TEST(TypeTablesTest, ReadOnlyMembersAreExactlyThoseWithoutSetter) {
  for (const auto& member : MemberTable) {
    EXPECT_NE(member.getter, nullptr) << member.name;
    // Holds in both directions: a flagged member with a setter fails, and so does an unflagged one
    // without.
    EXPECT_EQ((member.flags & kReadOnly) != 0, member.setter == nullptr) << member.name;
  }
}

TEST(TypeTablesTest, RowLookupNeedsTheExactName) {
  EXPECT_NE(FindTypeRow("System.Enum"), nullptr);
  // Near misses of a real name: other case, one letter short, one letter too many.
  for (std::string_view name :
       {"", "system.enum", "System.Enu", "System.Enumm", "OrvaneTouchpad.GeneralPropertyValueConverter",
        "Windows.Foundation.Collections.IVectorView`1<Windows.Devices.Enumeration.DeviceInformationKind>X"})
    EXPECT_EQ(FindTypeRow(name), nullptr) << name;
}

}  // namespace
}  // namespace XamlTypeInfo::InfoProvider
