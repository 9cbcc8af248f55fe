#include "page/banner_choice.h"

namespace OrvaneTouchpad {

using platform::ui::BannerMessage;

std::optional<BannerChoice> ChooseBanner(const BannerCauses& c) {
  // Without a touchpad nothing else can be true; a failure outranks waiting
  // for an answer, and a known state of the touchpad outranks the link.
  if (c.looking) return BannerChoice{c.noTouchpad ? BannerMessage::NoTouchpad : BannerMessage::LookingForTouchpad, {}};
  if (c.disconnected) return BannerChoice{BannerMessage::Disconnected, {}};
  if (c.readFailure) return BannerChoice{BannerMessage::ReadFailed, c.readFailure};
  if (c.writeFailure) return BannerChoice{BannerMessage::WriteFailed, c.writeFailure};
  if (c.commandFailure) return BannerChoice{BannerMessage::CommandFailed, c.commandFailure};
  if (c.notAnswering) return BannerChoice{BannerMessage::NotAnswering, {}};
  if (c.reading) return BannerChoice{BannerMessage::ReadingSettings, {}};
  if (c.biosLocked) return BannerChoice{BannerMessage::BiosLocked, {}};
  if (c.touchpadOff) return BannerChoice{BannerMessage::TouchpadOff, {}};
  if (c.noSettingsProgram) return BannerChoice{BannerMessage::NoSettingsProgram, {}};
  if (c.commandSent) return BannerChoice{BannerMessage::CommandSent, {}};
  if (c.resetDone) {
    return BannerChoice{c.resetSwitchedOn ? BannerMessage::ResetDoneSwitchedOn : BannerMessage::ResetDone, {}};
  }
  return std::nullopt;
}

}  // namespace OrvaneTouchpad
