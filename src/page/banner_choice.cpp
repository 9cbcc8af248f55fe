#include "page/banner_choice.h"

namespace OrvaneTouchpad {

using platform::ui::BannerMessage;

std::optional<BannerChoice> ChooseBanner(const BannerCauses& c) {
  if (c.looking) return BannerChoice{c.noTouchpad ? BannerMessage::NoTouchpad : BannerMessage::LookingForTouchpad, {}};
  if (c.disconnected) return BannerChoice{BannerMessage::Disconnected, {}};

  // In order of rank among causes that began at the same moment.
  struct Candidate {
    bool active;
    uint64_t since;
    BannerChoice choice;
  };
  const Candidate candidates[] = {
      {c.notAnswering.has_value(), c.notAnswering.value_or(0), {BannerMessage::NotAnswering, {}}},
      {c.biosLocked.has_value(), c.biosLocked.value_or(0), {BannerMessage::BiosLocked, {}}},
      {c.touchpadOff.has_value(), c.touchpadOff.value_or(0), {BannerMessage::TouchpadOff, {}}},
      {c.readFailure.has_value(),
       c.readFailure ? c.readFailure->since : 0,
       {BannerMessage::ReadFailed, c.readFailure ? std::optional(c.readFailure->code) : std::nullopt}},
      {c.writeFailure.has_value(),
       c.writeFailure ? c.writeFailure->since : 0,
       {BannerMessage::WriteFailed, c.writeFailure ? std::optional(c.writeFailure->code) : std::nullopt}},
      {c.commandFailure.has_value(),
       c.commandFailure ? c.commandFailure->since : 0,
       {BannerMessage::CommandFailed, c.commandFailure ? std::optional(c.commandFailure->code) : std::nullopt}},
  };
  const Candidate* newest = nullptr;
  for (const Candidate& candidate : candidates) {
    if (candidate.active && (!newest || candidate.since > newest->since)) newest = &candidate;
  }
  if (newest) return newest->choice;

  if (c.reading) return BannerChoice{BannerMessage::ReadingSettings, {}};
  if (c.noSettingsProgram) return BannerChoice{BannerMessage::NoSettingsProgram, {}};
  if (c.commandSent) return BannerChoice{BannerMessage::CommandSent, {}};
  if (c.valueOutOfRange) return BannerChoice{BannerMessage::ValueOutOfRange, {}};
  if (c.resetDone) {
    return BannerChoice{c.resetSwitchedOn ? BannerMessage::ResetDoneSwitchedOn : BannerMessage::ResetDone, {}};
  }
  return std::nullopt;
}

}  // namespace OrvaneTouchpad
