#pragma once

#include <string>

#include "platform/event.h"
#include "platform/ui/elements.h"

namespace platform::ui {

// What the status banner can say. The backend owns the words: it looks up the
// translated text of a message by this id, so code never sets the text.
enum class BannerMessage {
  LookingForTouchpad,   // no touchpad yet, still looking
  NoTouchpad,           // none found for a while: what to check
  Disconnected,         // the touchpad went away; the page comes back with it
  ReadFailed,           // reading settings, defaults or feature bits failed
  WriteFailed,          // the touchpad did not take a change
  CommandFailed,        // the touchpad did not take the device command
  NotAnswering,         // a request has waited too long for its answer
  BiosLocked,           // the firmware setup locks the touchpad's settings
  TouchpadOff,          // the touchpad is switched off; the button switches it on
  NoSettingsProgram,    // no program opens the system's touchpad settings
  CommandSent,          // the device command went through (a short confirmation)
  ReadingSettings,      // the touchpad is there and its settings are on their way
  ResetDone,            // the factory settings went through (a short confirmation)
  ResetDoneSwitchedOn,  // ... and switched the touchpad, which was off, on
};

// How much a message matters: the strip's colour in every backend.
enum class BannerSeverity { Information, Warning, Error };

constexpr BannerSeverity SeverityOf(BannerMessage message) {
  switch (message) {
    case BannerMessage::LookingForTouchpad:
    case BannerMessage::ReadingSettings:
    case BannerMessage::CommandSent:
    case BannerMessage::ResetDone:
    case BannerMessage::ResetDoneSwitchedOn:
      return BannerSeverity::Information;
    case BannerMessage::ReadFailed:
    case BannerMessage::WriteFailed:
    case BannerMessage::CommandFailed:
      return BannerSeverity::Error;
    case BannerMessage::NoTouchpad:
    case BannerMessage::Disconnected:
    case BannerMessage::NotAnswering:
    case BannerMessage::BiosLocked:
    case BannerMessage::TouchpadOff:
    case BannerMessage::NoSettingsProgram:
      return BannerSeverity::Warning;
  }
  return BannerSeverity::Warning;
}

// What the banner's one button does, and whether there is one.
enum class BannerAction { None, Retry, TurnOn };

// Retry after a failed read and while a request waits for an answer that may
// never come; Turn on while the touchpad is switched off.
constexpr BannerAction ActionOf(BannerMessage message) {
  switch (message) {
    case BannerMessage::ReadFailed:
    case BannerMessage::NotAnswering:
      return BannerAction::Retry;
    case BannerMessage::TouchpadOff:
      return BannerAction::TurnOn;
    default:
      return BannerAction::None;
  }
}

// A strip at the top of a page that shows one message at a time, never
// modal, announced to screen readers. Show replaces whatever was shown;
// `detail` (the error's text, or empty) follows the message's own text.
class StatusBanner : public UIElement {
 public:
  virtual void Show(BannerMessage message, const std::string& detail) = 0;
  virtual void Hide() = 0;
  // The user pressed the banner's button (only messages that offer one).
  Event<> ActionClick;
};

}  // namespace platform::ui
