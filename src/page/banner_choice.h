#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/status_banner.h"

namespace OrvaneTouchpad {

// A failure the banner reports, and when it came: a newer state of the
// touchpad outranks it.
struct BannerFailure {
  int32_t code = 0;
  uint64_t since = 0;
  bool operator==(const BannerFailure&) const = default;
};

// Everything the status banner could be about at one moment. Plain data the
// page keeps up to date; each cause clears when what it reports is over. The
// `since` values come from one counter the page advances as causes begin.
struct BannerCauses {
  bool looking = false;                                        // no touchpad found yet
  bool noTouchpad = false;                                     // ... and for a while now
  bool disconnected = false;                                   // the touchpad in use went away
  std::optional<BannerFailure> readFailure = std::nullopt;     // until a read of the same kind succeeds
  std::optional<BannerFailure> writeFailure = std::nullopt;    // until a settings write succeeds
  std::optional<BannerFailure> commandFailure = std::nullopt;  // until the device command succeeds
  std::optional<uint64_t> notAnswering = std::nullopt;         // since: a request waits too long, or timed out
  bool reading = false;                                        // the touchpad is there, its settings not yet shown
  std::optional<uint64_t> biosLocked = std::nullopt;           // since: the latest settings answer says so
  std::optional<uint64_t> touchpadOff = std::nullopt;          // since: the latest settings answer says so
  // Short notices: they end after a while or at the user's next action.
  bool valueOutOfRange = false;    // a level or margin is shown at its end
  bool noSettingsProgram = false;  // the system settings link found none
  bool commandSent = false;        // the device command went through
  bool resetDone = false;          // the factory settings went through
  bool resetSwitchedOn = false;    // ... and switched the touchpad on
};

struct BannerChoice {
  platform::ui::BannerMessage message;
  std::optional<int32_t> failure = std::nullopt;  // its code, shown as the error's text
  bool operator==(const BannerChoice&) const = default;
};

// The one message to show; nullopt hides the banner. Without a touchpad
// nothing else counts; of the touchpad's states and the failures the newest
// wins, a state before a failure of the same moment; then what the page waits
// for, then the notices.
std::optional<BannerChoice> ChooseBanner(const BannerCauses& causes);

}  // namespace OrvaneTouchpad
