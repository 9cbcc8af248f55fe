/*
 * Runs a message strip made of one window with two children, a static text and a push button,
 * whose text, tint and button change with each message. Show stores the message first, because the
 * button's caption, its visibility and the strip's height are all worked out from shown_; then the
 * shared layout arranges the page and the children are placed in the resulting size. The window
 * procedure finds the element through the strip's GWLP_USERDATA, which the constructor sets and
 * the destructor clears. A button click leaves as ActionClick while the message offers an action.
 */
#include "backends/win32/status_banner_element.h"

#include <algorithm>
#include <cmath>

#include "backends/win32/mirroring.h"
#include "backends/win32/page_resources.h"
#include "backends/win32/page_text.h"
#include "backends/win32/wide_text.h"

namespace platform::win32 {
namespace {
using ui::BannerMessage;

constexpr wchar_t kStripClass[] = L"OrvaneStatusBanner";
constexpr int kActionId = 1;
constexpr double kPadding = 8;  // device-independent pixels

// Info bar tints: information, warning and error, as light backgrounds under
// dark text. High contrast keeps the system's tooltip colours instead.
COLORREF TintOf(BannerMessage message) {
  switch (ui::SeverityOf(message)) {
    case ui::BannerSeverity::Information:
      return RGB(0xE5, 0xF1, 0xFB);
    case ui::BannerSeverity::Error:
      return RGB(0xFD, 0xE7, 0xE9);
    case ui::BannerSeverity::Warning:
      break;
  }
  return RGB(0xFF, 0xF4, 0xCE);
}

bool HighContrast() {
  HIGHCONTRASTW contrast{sizeof contrast, 0, nullptr};
  // A failed query counts as high contrast being off.
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

COLORREF TextColour() { return HighContrast() ? GetSysColor(COLOR_INFOTEXT) : RGB(0x1B, 0x1B, 0x1B); }

// Null until the constructor has stored the element and again after its destructor.
StatusBannerElement* ElementOf(HWND strip) {
  return reinterpret_cast<StatusBannerElement*>(GetWindowLongPtrW(strip, GWLP_USERDATA));
}
}  // namespace

std::wstring BannerMessageText(BannerMessage message) {
  // String ids follow the enumerators' numeric values, so reordering BannerMessage means
  // reordering the string table too.
  return PageText(ORVANE_BANNER_STRING_BASE + static_cast<int>(message));
}

namespace {
bool OffersAction(const std::optional<BannerMessage>& message) {
  return message && ui::ActionOf(*message) != ui::BannerAction::None;
}

std::wstring ActionCaption(const std::optional<BannerMessage>& message) {
  // Everything but TurnOn gets the Retry caption, even no message at all, so ButtonSize has a
  // label to measure in either case.
  const bool turnOn = message && ui::ActionOf(*message) == ui::BannerAction::TurnOn;
  return PageText(turnOn ? ORVANE_BANNER_TURN_ON_STRING : ORVANE_BANNER_RETRY_STRING);
}
}  // namespace

StatusBannerElement::StatusBannerElement(HWND strip, std::shared_ptr<PageLayout> layout)
    : WindowElement(strip, std::move(layout)) {
  // Tab reaches the button inside the strip.
  SetWindowLongPtrW(strip, GWL_EXSTYLE, GetWindowLongPtrW(strip, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  // SS_NOPREFIX shows an ampersand in a detail as it is, matching DT_NOPREFIX where HeightFor
  // measures the text.
  text_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, strip, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  action_ = CreateWindowExW(
      0, L"BUTTON", PageText(ORVANE_BANNER_RETRY_STRING).c_str(), WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
      strip, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kActionId)), GetModuleHandleW(nullptr), nullptr);
  // Set once both children exist, since from here on Procedure passes fonts and sizes on to them.
  SetWindowLongPtrW(strip, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ShowWindow(strip, SW_HIDE);
  accessible_ = std::make_unique<AccessibleServer>(strip, [this] {
    // One unit more than the length makes room for the closing null; the resize then cuts the text
    // to the characters really copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window_, text.data(), static_cast<int>(text.size()))));
    AccessibleFacts facts;
    facts.role = ROLE_SYSTEM_ALERT;
    facts.name = text;
    facts.state = STATE_SYSTEM_READONLY;
    return facts;
  });
}

StatusBannerElement::~StatusBannerElement() {
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  if (brush_) DeleteObject(brush_);
}

void StatusBannerElement::Show(BannerMessage message, const std::string& detail) {
  std::wstring text = BannerMessageText(message);
  if (!detail.empty()) {
    std::wstring line = PageText(ORVANE_BANNER_ERROR_STRING);
    // The detail replaces the two characters of "%s", so "Code %s" with "5" reads "Code 5". A line
    // without the slot gets the detail after a space, so it is not lost.
    const auto slot = line.find(L"%s");
    const std::wstring wideDetail = Widen(detail);
    if (slot == std::wstring::npos) {
      line += L" " + wideDetail;
    } else {
      line.replace(slot, 2, wideDetail);
    }
    text += L"\r\n" + line;
  }
  shown_ = message;
  Tint(message);
  SetWindowTextW(window_, text.c_str());
  SetWindowTextW(text_, text.c_str());
  SetWindowTextW(action_, ActionCaption(shown_).c_str());
  // SW_SHOWNA shows a window without activating it, so a new message does not take the focus from
  // what the user is doing.
  ShowWindow(action_, OffersAction(shown_) ? SW_SHOWNA : SW_HIDE);
  ShowWindow(window_, SW_SHOWNA);
  layout_->Arrange();
  // Needed even after Arrange: if the strip keeps its size no WM_SIZE comes, yet the button may
  // have appeared, gone or changed its width.
  PlaceChildren();
  InvalidateRect(window_, nullptr, TRUE);
  accessible_->Announce(text);
}

void StatusBannerElement::Hide() {
  // The focus leaves the button before it goes, for the next control.
  if (GetFocus() == action_) {
    SendMessageW(GetParent(window_), WM_NEXTDLGCTL, 0, FALSE);
    // If no other control took the focus, the parent gets it rather than leaving it on a hidden
    // button.
    if (GetFocus() == action_) SetFocus(GetParent(window_));
  }
  shown_.reset();
  ShowWindow(action_, SW_HIDE);
  ShowWindow(window_, SW_HIDE);
  // The accessible name is read from the window text, so it empties along with the strip.
  SetWindowTextW(window_, L"");
  layout_->Arrange();
}

void StatusBannerElement::Tint(BannerMessage message) {
  // tint_ and brush_ must hold the same colour: one goes behind the letters, the other fills the
  // rest of the strip.
  tint_ = HighContrast() ? GetSysColor(COLOR_INFOBK) : TintOf(message);
  if (brush_) DeleteObject(brush_);
  brush_ = CreateSolidBrush(tint_);
  InvalidateRect(window_, nullptr, TRUE);
}

int StatusBannerElement::Pixels(double dip) const { return static_cast<int>(std::lround(dip * layout_->Scale())); }

SIZE StatusBannerElement::ButtonSize() const {
  SIZE label{0, 0};
  const std::wstring caption = ActionCaption(shown_);
  HDC dc = GetDC(action_);
  // A fresh device context has the system's default font, so the measuring font is selected first
  // and the old one put back before the release.
  auto old = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &label);
  SelectObject(dc, old);
  ReleaseDC(action_, dc);
  // At scale 1 a label 60 wide gives 84, while one 40 wide gives 64 and is raised to the minimum
  // of 75.
  return {std::max<LONG>(label.cx + Pixels(24), Pixels(75)), std::max<LONG>(label.cy + Pixels(10), Pixels(26))};
}

int StatusBannerElement::HeightFor(int width) const {
  if (!shown_ || GetVisibility() != ui::Visibility::Visible) return 0;
  const int padding = Pixels(kPadding);
  const bool button = OffersAction(shown_);
  const SIZE action = ButtonSize();
  // The same width as in PlaceChildren, or the text would wrap into a different number of lines
  // than measured. At scale 1, a strip of 400 with a button of 75 leaves 400 - 16 - 83 = 301.
  RECT box{0, 0, std::max<LONG>(1, width - 2 * padding - (button ? action.cx + padding : 0)), 0};
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(text_)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(text_, text.data(), static_cast<int>(text.size()))));
  HDC dc = GetDC(text_);
  auto old = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  // DT_CALCRECT draws nothing; it only extends the box's bottom to fit the wrapped lines.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(text_, dc);
  return std::max<int>(box.bottom, button ? action.cy : 0) + 2 * padding;
}

void StatusBannerElement::PlaceChildren() const {
  RECT client{};
  GetClientRect(window_, &client);
  const int padding = Pixels(kPadding);
  const bool button = OffersAction(shown_);
  const SIZE action = ButtonSize();
  const int textWidth =
      std::max<LONG>(0, static_cast<int>(client.right) - 2 * padding - (button ? action.cx + padding : 0));
  // The button sits at the end of the line: at the left in a right-to-left flow.
  const bool actionAtLeft = !RightIn(window_, GetFlowDirection() == ui::FlowDirection::LeftToRight);
  // With a padding of 8 and a button of 75 at the left, the text starts at 91; without a button it
  // starts at the padding.
  const int textLeft = actionAtLeft && button ? 2 * padding + action.cx : padding;
  const int actionLeft = actionAtLeft ? padding : client.right - padding - action.cx;
  MoveWindow(text_, textLeft, padding, textWidth, std::max(0, static_cast<int>(client.bottom) - 2 * padding), TRUE);
  MoveWindow(action_, actionLeft, (client.bottom - action.cy) / 2, action.cx, action.cy, TRUE);
}

void StatusBannerElement::ApplyReadingOrder() {
  const bool right = SetReadingOrder(text_, GetFlowDirection() == ui::FlowDirection::RightToLeft);
  // SS_LEFT is zero, so the old alignment bits must be cleared before the new ones are set, or a
  // right-aligned text could not turn back.
  const LONG_PTR style = GetWindowLongPtrW(text_, GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK);
  SetWindowLongPtrW(text_, GWL_STYLE, style | (right ? SS_RIGHT : SS_LEFT));
  PlaceChildren();
  InvalidateRect(window_, nullptr, TRUE);
}

LRESULT CALLBACK StatusBannerElement::Procedure(HWND strip, UINT message, WPARAM wParam, LPARAM lParam) {
  StatusBannerElement* self = ElementOf(strip);
  if (!self) return DefWindowProcW(strip, message, wParam, lParam);
  switch (message) {
    case WM_SETFONT:
      // Kept as well as passed on, because ButtonSize and HeightFor must measure with the font the
      // children draw in.
      self->font_ = reinterpret_cast<HFONT>(wParam);
      SendMessageW(self->text_, WM_SETFONT, wParam, lParam);
      SendMessageW(self->action_, WM_SETFONT, wParam, lParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(self->font_);
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
      // High Contrast turned on or off: the tint follows.
      if (self->shown_) self->Tint(*self->shown_);
      return 0;
    case WM_SIZE:
      self->PlaceChildren();
      return 0;
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(strip, &client);
      // Until the first Tint there is no brush, and the system's tooltip colour stands in.
      FillRect(reinterpret_cast<HDC>(wParam), &client, self->brush_ ? self->brush_ : GetSysColorBrush(COLOR_INFOBK));
      return 1;
    }
    case WM_CTLCOLORSTATIC: {
      auto dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, TextColour());
      SetBkColor(dc, self->tint_);
      // The static control paints its background with the returned brush, which stays owned by the
      // element.
      return reinterpret_cast<LRESULT>(self->brush_ ? self->brush_ : GetSysColorBrush(COLOR_INFOBK));
    }
    case WM_COMMAND:
      // The message is checked again, so a click that arrives once no action is offered raises
      // nothing.
      if (LOWORD(wParam) == kActionId && HIWORD(wParam) == BN_CLICKED && OffersAction(self->shown_)) {
        self->ActionClick.Raise();
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(strip, message, wParam, lParam);
}

void RegisterStatusBannerClass() {
  // The static's initializer runs once, so repeated calls do not register the class again.
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = StatusBannerElement::Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kStripClass;
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

}  // namespace platform::win32
