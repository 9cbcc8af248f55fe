/*
 * Pairs a display name with a pairing protection level in a changeable record, and offers a static
 * call that returns a ready list of such records.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/runtime/pairing_protection_level.h"
#include "platform/runtime/vector_view.h"

namespace OrvaneTouchpad {

// A pairing protection level named for display.
class ProtectionLevelSelectorInfo : public platform::Object {
 public:
  ProtectionLevelSelectorInfo(std::string displayName, platform::DevicePairingProtectionLevel level);

  // The reference points into this record: it must not be used once the record is gone, and
  // SetDisplayName changes the text seen through it.
  const std::string& DisplayName() const { return displayName_; }
  void SetDisplayName(std::string value) { displayName_ = std::move(value); }
  platform::DevicePairingProtectionLevel ProtectionLevel() const { return level_; }
  // Leaves the name alone: a record named "None" that is given Encryption still reads "None" until
  // SetDisplayName is called.
  void SetProtectionLevel(platform::DevicePairingProtectionLevel value) { level_ = value; }

  std::string RuntimeClassName() const override { return "OrvaneTouchpad.ProtectionLevelSelectorInfo"; }

 private:
  std::string displayName_;
  platform::DevicePairingProtectionLevel level_;
};

using ProtectionLevelSelectorInfoPtr = std::shared_ptr<ProtectionLevelSelectorInfo>;

class ProtectionSelectorChoices : public platform::Object {
 public:
  // Four new records in a new list on every read.
  static std::shared_ptr<platform::IVectorView<ProtectionLevelSelectorInfoPtr>> AllProtectionLevels();

  std::string RuntimeClassName() const override { return "OrvaneTouchpad.ProtectionSelectorChoices"; }
};

}  // namespace OrvaneTouchpad
