#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/status_banner.h"

namespace OrvaneTouchpad {

// Everything the status banner could be about at one moment. Plain data the
// page keeps up to date; each cause clears when what it reports is over.
struct BannerCauses {
  bool looking = false;                   // no touchpad found yet
  bool noTouchpad = false;                // ... and for a while now
  bool disconnected = false;              // the touchpad in use went away
  std::optional<int32_t> readFailure;     // a start-up read or a refresh failed
  std::optional<int32_t> writeFailure;    // a settings write failed
  std::optional<int32_t> commandFailure;  // the device command failed
  bool notAnswering = false;              // a request has waited too long
  bool reading = false;                   // the touchpad is there, its settings not yet shown
  bool biosLocked = false;                // the last settings answer says so
  bool touchpadOff = false;               // the last settings answer says so
  bool noSettingsProgram = false;         // the system settings link found none
  bool commandSent = false;               // a short confirmation, hidden later
  bool resetDone = false;                 // the same for a reset
  bool resetSwitchedOn = false;           // ... which switched the touchpad on
};

struct BannerChoice {
  platform::ui::BannerMessage message;
  std::optional<int32_t> failure;  // its code, shown as the error's text
  bool operator==(const BannerChoice&) const = default;
};

// The one message to show, the most important first; nullopt hides the banner.
std::optional<BannerChoice> ChooseBanner(const BannerCauses& causes);

}  // namespace OrvaneTouchpad
