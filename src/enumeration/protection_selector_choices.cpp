/*
 * Turns a fixed table of names and levels into a list of shared records, built anew on each call,
 * so a caller that changes a record through its setters alters nobody else's list.
 */
#include "enumeration/protection_selector_choices.h"

#include <vector>

namespace OrvaneTouchpad {

using Level = platform::DevicePairingProtectionLevel;

ProtectionLevelSelectorInfo::ProtectionLevelSelectorInfo(std::string displayName, Level level)
    : displayName_(std::move(displayName)), level_(level) {}

namespace {

struct ProtectionRow {
  const char* displayName;
  Level level;
};

// Row order is list order, and a row added here lengthens each list by one.
constexpr ProtectionRow kProtectionRows[] = {
    {"Default", Level::Default},
    {"None", Level::None},
    {"Encryption", Level::Encryption},
    {"Encryption and authentication", Level::EncryptionAndAuthentication},
};

}  // namespace

std::shared_ptr<platform::IVectorView<ProtectionLevelSelectorInfoPtr>>
ProtectionSelectorChoices::AllProtectionLevels() {
  std::vector<ProtectionLevelSelectorInfoPtr> levels;
  for (const auto& row : kProtectionRows)
    levels.push_back(std::make_shared<ProtectionLevelSelectorInfo>(row.displayName, row.level));
  return platform::MakeVectorView(std::move(levels));
}

}  // namespace OrvaneTouchpad
