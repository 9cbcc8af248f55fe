// Resource numbers shared by the page's resource script and its loader.
#pragma once

#define ORVANE_MAIN_PAGE_DIALOG 100
// A control's id is this plus its connection id (1 to 20); LayoutRoot (1) is
// the dialog itself.
#define ORVANE_CONTROL_BASE 100
// A control's text is this plus its connection id; the window title is this.
#define ORVANE_STRING_BASE 200
// The status banner's texts: this plus the message's number in
// ui::BannerMessage (room for 20).
#define ORVANE_BANNER_STRING_BASE 240
// The sliders' levels for assistive technology, lowest first: palm
// rejection's from this, then sensitivity's (room for 10 each).
#define ORVANE_PALM_LEVEL_STRING 260
#define ORVANE_STV_LEVEL_STRING 270
// Texts the page does not know of, placed beside the elements they belong
// to: a control's id and its text's are these plus 0 to 6 (palm rejection's
// explanation, lowest and highest end, the same for sensitivity, then the
// SmartArea's explanation).
#define ORVANE_COMPANION_BASE 130
#define ORVANE_COMPANION_STRING_BASE 280
#define ORVANE_COMPANION_COUNT 7
// The line that carries the banner's error, then its buttons.
#define ORVANE_BANNER_ERROR_STRING 290
#define ORVANE_BANNER_RETRY_STRING 294
#define ORVANE_BANNER_TURN_ON_STRING 295
// The SmartArea's description with its numbers in braces.
#define ORVANE_AREA_SENTENCE_STRING 291
// The message box of a start that failed before there was a page.
#define ORVANE_START_FAILED_STRING 292
// The switch's default action, for assistive technology.
#define ORVANE_TOGGLE_ACTION_STRING 293
// A link's default action, and which keys edit the pad's picture, for
// assistive technology.
#define ORVANE_LINK_ACTION_STRING 296
#define ORVANE_AREA_KEYS_STRING 297

#ifndef RC_INVOKED
#include <algorithm>

#include "platform/ui/page_elements.h"
#include "platform/ui/status_banner.h"
#include "protocol/touchpad_values.h"

namespace platform::win32::page_resources {

// Whether `message` is one of the banner's messages. A message added to
// BannerMessage without a case here fails the build (-Wswitch), so the count
// below, and the checks on it, always see every message.
constexpr bool IsBannerMessage(ui::BannerMessage message) {
  using enum ui::BannerMessage;
  switch (message) {
    case LookingForTouchpad:
    case NoTouchpad:
    case Disconnected:
    case ReadFailed:
    case WriteFailed:
    case CommandFailed:
    case NotAnswering:
    case BiosLocked:
    case TouchpadOff:
    case NoSettingsProgram:
    case CommandSent:
    case ReadingSettings:
    case ResetDone:
    case ResetDoneSwitchedOn:
      return true;
  }
  return false;
}

constexpr int BannerMessageCount() {
  int count = 0;
  while (IsBannerMessage(static_cast<ui::BannerMessage>(count))) ++count;
  return count;
}

constexpr int HighestConnectionId() {
  int highest = 0;
  for (const auto& element : ui::kMainPageElements) highest = std::max<int>(highest, element.connectionId);
  return highest;
}

constexpr int kLevelCount = touchpad_protocol::kHighestLevel - touchpad_protocol::kLowestLevel + 1;

// Each block of numbers ends before the next one begins.
static_assert(ORVANE_CONTROL_BASE + HighestConnectionId() < ORVANE_COMPANION_BASE);
static_assert(ORVANE_COMPANION_BASE + ORVANE_COMPANION_COUNT <= ORVANE_STRING_BASE);
static_assert(ORVANE_STRING_BASE + HighestConnectionId() < ORVANE_BANNER_STRING_BASE);
static_assert(ORVANE_BANNER_STRING_BASE + BannerMessageCount() <= ORVANE_PALM_LEVEL_STRING,
              "the banner's texts run into the levels': move the blocks after them on");
static_assert(ORVANE_PALM_LEVEL_STRING + kLevelCount <= ORVANE_STV_LEVEL_STRING);
static_assert(ORVANE_STV_LEVEL_STRING + kLevelCount <= ORVANE_COMPANION_STRING_BASE);
static_assert(ORVANE_COMPANION_STRING_BASE + ORVANE_COMPANION_COUNT <= ORVANE_BANNER_ERROR_STRING);
static_assert(ORVANE_BANNER_ERROR_STRING < ORVANE_AREA_SENTENCE_STRING &&
              ORVANE_AREA_SENTENCE_STRING < ORVANE_START_FAILED_STRING &&
              ORVANE_START_FAILED_STRING < ORVANE_TOGGLE_ACTION_STRING &&
              ORVANE_TOGGLE_ACTION_STRING < ORVANE_BANNER_RETRY_STRING &&
              ORVANE_BANNER_RETRY_STRING < ORVANE_BANNER_TURN_ON_STRING &&
              ORVANE_BANNER_TURN_ON_STRING < ORVANE_LINK_ACTION_STRING &&
              ORVANE_LINK_ACTION_STRING < ORVANE_AREA_KEYS_STRING);

}  // namespace platform::win32::page_resources
#endif
