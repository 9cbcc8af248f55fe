/*
 * Lets native Win32 controls act as page elements: a trackbar, an owner-drawn switch, a button or
 * link, and static text. Input comes in through OnParentMessage, which is given a message sent to
 * the control's parent, fills `result` and returns true, or returns false for one it does not
 * handle. A changed slider or switch value is stored first, then told to accessibility readers,
 * then raised to the page, so a handler already sees the new state. What a reader asks for is
 * posted back as ordinary messages and takes the same path as a click or a key.
 */
#include "backends/win32/control_elements.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <string>
#include <vector>

#include "backends/win32/mirroring.h"
#include "backends/win32/page_resources.h"
#include "backends/win32/page_text.h"

namespace platform::win32 {
namespace {
// The reported length can exceed what is copied, so the buffer, with one more for the terminator,
// is cut to the count really written. A failed read gives an empty string.
std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The sender is not checked here or in the handlers below: an element must be handed only its own
// control's messages.
bool IsClick(UINT message, WPARAM wParam) { return message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED; }

// An owner-drawn button reports the second of two quick clicks as a double
// click, not as a click.
bool IsClickOrDoubleClick(UINT message, WPARAM wParam) {
  return IsClick(message, wParam) || (message == WM_COMMAND && HIWORD(wParam) == BN_DOUBLECLICKED);
}

// The system draws the focus only once the keyboard is in use.
bool ShowsFocus(const DRAWITEMSTRUCT& item) { return (item.itemState & (ODS_FOCUS | ODS_NOFOCUSRECT)) == ODS_FOCUS; }
}  // namespace

// Level names are tried first, untrimmed and case-sensitive, then a whole number. With minimum 1
// and levels Low, Medium, High, "High" is index 2 and gives 3, and " 2 " gives 2. A sign is no
// digit, so a negative position can be reached only by its level's name.
std::optional<int> SliderPositionFromText(std::wstring_view text, int minimum, int maximum,
                                          const std::vector<std::wstring>& levels) {
  for (size_t i = 0; i < levels.size(); ++i)
    if (text == levels[i]) return minimum + static_cast<int>(i);
  while (!text.empty() && iswspace(text.front())) text.remove_prefix(1);
  while (!text.empty() && iswspace(text.back())) text.remove_suffix(1);
  // A reader that works with numbers may send a whole one as "4.0".
  if (const auto point = text.find_first_of(L".,"); point != std::wstring_view::npos) {
    // Only zeros may follow the point: "4.0" and "4." become "4", while "4.5" is refused rather
    // than rounded.
    if (text.find_first_not_of(L'0', point + 1) != std::wstring_view::npos) return std::nullopt;
    text = text.substr(0, point);
  }
  // Nine digits reach at most 999999999, which fits an int, so the sum below cannot overflow. A
  // text such as ".0" is empty by now and is refused.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int position = 0;
  for (const wchar_t digit : text) {
    if (digit < L'0' || digit > L'9') return std::nullopt;
    position = position * 10 + (digit - L'0');
  }
  if (position < minimum || position > maximum) return std::nullopt;
  return position;
}

SliderElement::SliderElement(HWND trackbar, std::shared_ptr<PageLayout> layout, int minimum, int maximum,
                             int tickFrequency, SliderTexts texts)
    : ControlElement(trackbar, std::move(layout)),
      minimum_(minimum),
      maximum_(maximum),
      value_(minimum),
      texts_(texts),
      accessible_(std::make_unique<AccessibleServer>(
          trackbar, [this] { return Facts(); }, nullptr,
          [this](const std::wstring& text) { return TakeReaderValue(text); })) {
  // The range must be set before the position, which the trackbar holds within it. The starting
  // position matches `value_`, so a later SetValue(minimum) changes nothing and raises nothing.
  SendMessageW(trackbar, TBM_SETRANGEMIN, FALSE, minimum);
  SendMessageW(trackbar, TBM_SETRANGEMAX, FALSE, maximum);
  SendMessageW(trackbar, TBM_SETTICFREQ, tickFrequency, 0);
  SendMessageW(trackbar, TBM_SETLINESIZE, 0, 1);
  SendMessageW(trackbar, TBM_SETPOS, TRUE, minimum);
}

// For changes made by code. TBM_SETPOS sends the parent no WM_HSCROLL, so reader and page are told
// from here. The early return also ends the loop when a ValueChanged handler writes the same value
// back.
void SliderElement::SetValue(double value) {
  const double clamped = std::clamp(value, static_cast<double>(minimum_), static_cast<double>(maximum_));
  if (clamped == value_) return;
  value_ = clamped;
  SendMessageW(window_, TBM_SETPOS, TRUE, static_cast<LPARAM>(std::lround(clamped)));
  accessible_->Notify(EVENT_OBJECT_VALUECHANGE);
  ValueChanged.Raise();
}

AccessibleFacts SliderElement::Facts() const {
  const auto position = SendMessageW(window_, TBM_GETPOS, 0, 0);
  AccessibleFacts facts;
  facts.role = ROLE_SYSTEM_SLIDER;
  facts.name = PageText(texts_.name);
  // Level texts have consecutive string ids: with minimum 1, position 3 reads `levels` + 2. The
  // lower bound of 0 keeps the unsigned offset from wrapping.
  facts.value = PageText(texts_.levels + static_cast<unsigned>(std::max<LRESULT>(0, position - minimum_)));
  return facts;
}

// Builds the names just as Facts reads them, so a value a reader was told can be sent back as it
// stands. Returning true means queued, not yet applied.
bool SliderElement::TakeReaderValue(const std::wstring& text) const {
  std::vector<std::wstring> levels;
  for (int position = minimum_; position <= maximum_; ++position)
    levels.push_back(PageText(texts_.levels + static_cast<unsigned>(position - minimum_)));
  const auto position = SliderPositionFromText(text, minimum_, maximum_, levels);
  if (!position) return false;
  // Queued as a key's move is: the trackbar moves, then tells the page.
  PostMessageW(window_, TBM_SETPOS, TRUE, *position);
  // Must follow the TBM_SETPOS: the handler ignores the position packed here and asks the
  // trackbar, which would otherwise still give the old one.
  PostMessageW(GetParent(window_), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, *position),
               reinterpret_cast<LPARAM>(window_));
  return true;
}

bool SliderElement::OnParentMessage(UINT message, WPARAM, LPARAM, LRESULT& result) {
  if (message != WM_HSCROLL) return false;
  // The trackbar has moved by the user's hand or key already.
  const auto position = static_cast<double>(SendMessageW(window_, TBM_GETPOS, 0, 0));
  // One move can bring several WM_HSCROLL messages, the closing one with the position unchanged;
  // only a real change is told.
  if (position != value_) {
    value_ = position;
    // The system's trackbar raises none under Wine.
    accessible_->Notify(EVENT_OBJECT_VALUECHANGE);
    ValueChanged.Raise();
  }
  result = 0;
  return true;
}

ToggleSwitchElement::ToggleSwitchElement(HWND button, std::shared_ptr<PageLayout> layout, unsigned name)
    : ControlElement(button, std::move(layout)) {
  // The window text names it for readers that ask the system's object.
  SetWindowTextW(button, PageText(name).c_str());
  accessible_ = std::make_unique<AccessibleServer>(
      button,
      [this, name] {
        AccessibleFacts facts;
        facts.role = ROLE_SYSTEM_CHECKBUTTON;
        facts.name = WithoutMnemonic(PageText(name));
        facts.state = on_ ? STATE_SYSTEM_CHECKED : 0;
        facts.defaultAction = PageText(ORVANE_TOGGLE_ACTION_STRING);
        return facts;
      },
      // As a click: the reader's call returns before the page acts on it.
      [button] { PostMessageW(button, BM_CLICK, 0, 0); });
}

// Clicks and code both come through here. An unchanged state returns early, so Toggled is raised
// once per change.
void ToggleSwitchElement::SetIsOn(bool on) {
  if (on == on_) return;
  on_ = on;
  InvalidateRect(window_, nullptr, TRUE);
  accessible_->Notify(EVENT_OBJECT_STATECHANGE);
  Toggled.Raise();
}

bool ToggleSwitchElement::OnParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Both notifications flip the switch, so two quick clicks bring it back to where it was.
  if (IsClickOrDoubleClick(message, wParam)) {
    SetIsOn(!on_);
  } else if (message == WM_DRAWITEM) {
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  } else {
    return false;
  }
  result = TRUE;
  return true;
}

void ToggleSwitchElement::Draw(const DRAWITEMSTRUCT& item) const {
  const RECT& box = item.rcItem;
  const bool enabled = !(item.itemState & ODS_DISABLED);
  // Everything is painted over first: DrawFocusRect inverts pixels, so drawing it over an old one
  // would erase it.
  FillRect(item.hDC, &box, GetSysColorBrush(COLOR_WINDOW));
  const int height = box.bottom - box.top;
  const int trackWidth = std::min<int>(box.right - box.left, height * 2);
  const COLORREF accent = enabled ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_GRAYTEXT);
  const COLORREF track = on_ ? accent : GetSysColor(COLOR_WINDOW);
  HBRUSH trackBrush = CreateSolidBrush(track);
  HPEN outline = CreatePen(PS_SOLID, 1, on_ ? accent : GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  auto oldBrush = SelectObject(item.hDC, trackBrush);
  auto oldPen = SelectObject(item.hDC, outline);
  // Corners as wide and high as the track make its ends half circles. A box of 60 by 20 gets a
  // track 40 wide.
  RoundRect(item.hDC, box.left, box.top, box.left + trackWidth, box.bottom, height, height);
  HBRUSH knobBrush = CreateSolidBrush(on_ ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_WINDOWTEXT));
  SelectObject(item.hDC, knobBrush);
  SelectObject(item.hDC, GetStockObject(NULL_PEN));
  // At height 20 the inset is 4 and the knob 12 across, starting 4 from the left when off and 40 -
  // 4 - 12 = 24 when on.
  const int inset = std::max(2, height / 5);
  const int knob = height - 2 * inset;
  const int knobLeft = on_ ? box.left + trackWidth - inset - knob : box.left + inset;
  Ellipse(item.hDC, knobLeft, box.top + inset, knobLeft + knob, box.top + inset + knob);
  // The old brush and pen go back before the deletions, since GDI objects must not be deleted
  // while selected into a device context. The stock pen needs no deletion.
  SelectObject(item.hDC, oldBrush);
  SelectObject(item.hDC, oldPen);
  DeleteObject(trackBrush);
  DeleteObject(knobBrush);
  DeleteObject(outline);
  if (ShowsFocus(item)) {
    RECT focus{box.left, box.top, box.left + trackWidth, box.bottom};
    DrawFocusRect(item.hDC, &focus);
  }
}

// A plain button leaves `accessible_` empty; only a link gets an object of its own.
ButtonElement::ButtonElement(HWND button, std::shared_ptr<PageLayout> layout, bool linkStyle)
    : ControlElement(button, std::move(layout)), link_(linkStyle) {
  // The system reads an owner-drawn button as a push button.
  if (!link_) return;
  accessible_ = std::make_unique<AccessibleServer>(
      button,
      [button] {
        AccessibleFacts facts;
        facts.role = ROLE_SYSTEM_LINK;
        facts.name = WithoutMnemonic(TextOf(button));
        facts.state = STATE_SYSTEM_LINKED;
        facts.defaultAction = PageText(ORVANE_LINK_ACTION_STRING);
        return facts;
      },
      [button] { PostMessageW(button, BM_CLICK, 0, 0); });
}

bool ButtonElement::OnParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The second of two quick clicks on an owner-drawn link comes as BN_DOUBLECLICKED and is not
  // taken, unlike on the switch.
  if (IsClick(message, wParam)) {
    Click.Raise();
  } else if (message == WM_DRAWITEM && link_) {
    DrawLink(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  } else {
    return false;
  }
  result = TRUE;
  return true;
}

void ButtonElement::DrawLink(const DRAWITEMSTRUCT& item) const {
  RECT box = item.rcItem;
  FillRect(item.hDC, &box, GetSysColorBrush(COLOR_WINDOW));
  const bool enabled = !(item.itemState & ODS_DISABLED);
  SetBkMode(item.hDC, TRANSPARENT);
  // Some themes (and Wine's) give the link colour too little contrast.
  SetTextColor(item.hDC, enabled ? ReadableLinkColour(GetSysColor(COLOR_HOTLIGHT), GetSysColor(COLOR_WINDOW))
                                 : GetSysColor(COLOR_GRAYTEXT));
  const bool rtl = GetFlowDirection() == ui::FlowDirection::RightToLeft;
  // Taken out rather than hidden with DT_HIDEPREFIX, which Wine ignores.
  const bool hideAccessKey = item.itemState & ODS_NOACCEL;
  // Once the access key is taken out of the text, DT_NOPREFIX keeps an ampersand still in it from
  // being read as another one.
  UINT format = DT_SINGLELINE | DT_VCENTER | (hideAccessKey ? DT_NOPREFIX : 0);
  if (rtl) format |= DT_RTLREADING;
  // Reading order and alignment are separate: a mirrored window already swaps left and right, so
  // right-to-left alone does not settle the side.
  if (RightIn(window_, rtl)) format |= DT_RIGHT;
  const std::wstring text = hideAccessKey ? WithoutMnemonic(TextOf(window_)) : TextOf(window_);
  DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &box, format);
  if (ShowsFocus(item)) DrawFocusRect(item.hDC, &item.rcItem);
}

// The WCAG contrast ratio, from 1 for equal colours to 21: black on white is (1 + 0.05) / (0 +
// 0.05). The order of the arguments does not matter.
double ContrastRatio(COLORREF first, COLORREF second) {
  auto luminance = [](COLORREF colour) {
    auto linear = [](BYTE channel) {
      const double c = channel / 255.0;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(colour)) + 0.7152 * linear(GetGValue(colour)) + 0.0722 * linear(GetBValue(colour));
  };
  const double a = luminance(first), b = luminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Keeps the preferred colour from 4.5 up, the WCAG minimum for normal text. Below that, the blue
// that contrasts more with the background wins: on white the dark one, at about 7.3.
COLORREF ReadableLinkColour(COLORREF preferred, COLORREF background) {
  constexpr double kReadable = 4.5;
  if (ContrastRatio(preferred, background) >= kReadable) return preferred;
  const COLORREF dark = RGB(0x00, 0x56, 0xA3), light = RGB(0x99, 0xD6, 0xFF);
  return ContrastRatio(dark, background) >= ContrastRatio(light, background) ? dark : light;
}

bool TextBlockElement::OnParentMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_CTLCOLORSTATIC) return false;
  auto dc = reinterpret_cast<HDC>(wParam);
  // A static control has no opacity of its own, so anything below 1 is shown as grey text.
  SetTextColor(dc, GetSysColor(Opacity() < 1 ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  // The brush fills the control behind the text and must match the background colour set above. It
  // belongs to the system and must not be deleted.
  result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  return true;
}

}  // namespace platform::win32
