// Resource numbers shared by the page's resource script and its loader.
#pragma once

#define ORVANE_MAIN_PAGE_DIALOG 100
// A control's id is this plus its connection id (1 to 16); LayoutRoot (1) is
// the dialog itself.
#define ORVANE_CONTROL_BASE 100
// A control's text is this plus its connection id; the window title is this.
#define ORVANE_STRING_BASE 200
// The status banner's texts: this plus the message's number in
// ui::BannerMessage, then its button and the line that carries the error.
#define ORVANE_BANNER_STRING_BASE 240
#define ORVANE_BANNER_RETRY_STRING 256
#define ORVANE_BANNER_TURN_ON_STRING 257
// A message added after the run above was full.
#define ORVANE_BANNER_OUT_OF_RANGE_STRING 258
#define ORVANE_BANNER_ERROR_STRING 252
// The SmartArea's description with its numbers in braces.
#define ORVANE_AREA_SENTENCE_STRING 253
// The message box of a start that failed before there was a page.
#define ORVANE_START_FAILED_STRING 254
// The switch's default action, for assistive technology.
#define ORVANE_TOGGLE_ACTION_STRING 255
// The sliders' levels for assistive technology, lowest first: palm
// rejection's five from this, then sensitivity's five.
#define ORVANE_PALM_LEVEL_STRING 260
#define ORVANE_STV_LEVEL_STRING 265
// Texts the page does not know of, placed beside the elements they belong
// to: a control's id and its text's are these plus 0 to 6 (palm rejection's
// explanation, lowest and highest end, the same for sensitivity, then the
// SmartArea's explanation).
#define ORVANE_COMPANION_BASE 130
#define ORVANE_COMPANION_STRING_BASE 270
#define ORVANE_COMPANION_COUNT 7
