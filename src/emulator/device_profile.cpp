/*
 * Parses key file text into a DeviceProfile that starts out with the factory defaults and is
 * overwritten key by key. The group readers report trouble by throwing, and ParseDeviceProfile
 * turns those exceptions into an error text. A refused file yields no profile at all, so values
 * read before the bad key are not passed on.
 */
#include "emulator/device_profile.h"

#include <glibmm/keyfile.h>

#include <algorithm>
#include <limits>

namespace touchpad_emulator {
namespace {

constexpr const char* kDefaultsGroup = "Defaults";
constexpr const char* kDeviceGroup = "Device";

DeviceProfileParse Refuse(std::string error) { return {std::nullopt, std::move(error)}; }

// Reads 64 bits first so that a value too large is noticed: 4294967296 is refused, where a plain
// cast would make it 0.
uint32_t ReadUInt32(const Glib::KeyFile& file, const char* key) {
  const auto value = file.get_uint64(kDeviceGroup, key);
  if (value > std::numeric_limits<uint32_t>::max()) throw std::out_of_range(std::string(key) + " beyond 32 bits");
  return static_cast<uint32_t>(value);
}

void ReadDefaults(const Glib::KeyFile& file, DeviceProfile& profile) {
  for (const auto& key : file.get_keys(kDefaultsGroup)) {
    const auto at = std::ranges::find(kAnswerNames, std::string_view(key.raw()));
    // The BIOS entry is refused because reads overwrite it from biosAllowsEdits; BIOSAllowsEdits
    // under [Device] sets that.
    if (at == kAnswerNames.end() || static_cast<size_t>(at - kAnswerNames.begin()) == kBiosStatusIndex) {
      throw std::invalid_argument("unknown key [Defaults] " + key.raw());
    }
    // The name's position is the value's index, so Palm_Level=2 sets factory[0] to 2.
    profile.factory[static_cast<size_t>(at - kAnswerNames.begin())] = file.get_integer(kDefaultsGroup, key);
  }
}

void ReadDevice(const Glib::KeyFile& file, DeviceProfile& profile) {
  for (const auto& key : file.get_keys(kDeviceGroup)) {
    const std::string name = key.raw();
    if (name == "TPUISupportFunction")
      profile.tpUISupportFunction = ReadUInt32(file, "TPUISupportFunction");
    else if (name == "PSUITSupportFunction")
      profile.psUISupportFunction = ReadUInt32(file, "PSUITSupportFunction");
    else if (name == "BIOSAllowsEdits")
      profile.biosAllowsEdits = file.get_boolean(kDeviceGroup, key);
    else if (name == "TouchpadOn")
      profile.touchpadOn = file.get_boolean(kDeviceGroup, key);
    else
      throw std::invalid_argument("unknown key [Device] " + name);
  }
}

}  // namespace

UserValues DeviceProfile::DefaultFactoryValues() { return touchpad_protocol::kFactoryValues; }

DeviceProfileParse ParseDeviceProfile(std::string_view keyFileText) {
  DeviceProfile profile;
  try {
    const auto keyFile = Glib::KeyFile::create();
    const Glib::KeyFile& file = *keyFile;
    keyFile->load_from_data(Glib::ustring(std::string(keyFileText)));
    // Group names are checked before any key is read, because the readers below look only at the
    // two known groups and would pass over a misspelt one.
    for (const auto& group : file.get_groups()) {
      // Byte for byte: ustring's comparison collates, so a look-alike name
      // would pass, and it reads past the end of a name that is not UTF-8.
      const std::string& name = group.raw();
      if (name != kDefaultsGroup && name != kDeviceGroup) return Refuse("unknown group [" + name + "]");
    }
    // Asking for the keys of an absent group throws, so this test is what makes both groups
    // optional and an empty file valid.
    if (file.has_group(kDefaultsGroup)) ReadDefaults(file, profile);
    if (file.has_group(kDeviceGroup)) ReadDevice(file, profile);
  } catch (const Glib::Error& error) {
    return Refuse(error.what());
  } catch (const std::exception& error) {
    return Refuse(error.what());
  }
  return {profile, {}};
}

}  // namespace touchpad_emulator
