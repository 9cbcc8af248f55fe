#include "backends/win32/surface_elements.h"

#include <windowsx.h>

#include <cmath>
#include <optional>
#include <string>

#include "backends/win32/page_resources.h"
#include "backends/win32/page_text.h"
#include "backends/win32/pointer_cursor.h"
#include "backends/win32/wide_text.h"
#include "platform/ui/area_description.h"
#include "platform/ui/page_elements.h"
#include "platform/ui/window.h"

namespace platform::win32 {
namespace {
constexpr unsigned kCanvasConnectionId = ui::MainPageElementId("SmartAreaCanvas");

// What GWLP_USERDATA of a surface window points to.
struct SurfaceLink {
  PanelElement* panel = nullptr;
  CanvasElement* canvas = nullptr;
  // Between a press and its release; the last position the pointer had.
  bool pressed = false;
  LPARAM last = 0;
};

SurfaceLink* LinkOf(HWND window) { return reinterpret_cast<SurfaceLink*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

void Link(HWND window, SurfaceLink link) {
  delete LinkOf(window);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new SurfaceLink(link)));
}

double ScaleOf(HWND window) { return GetDpiForWindow(window) / 96.0; }

bool Pointer(SurfaceLink& link, UINT message, LPARAM lParam) {
  // Before the release lets the capture go, which would end the drag twice.
  if (message == WM_LBUTTONUP) link.pressed = false;
  link.last = lParam;
  const bool used = (link.canvas && link.canvas->OnPointerMessage(message, lParam)) ||
                    (link.panel && link.panel->OnPointerMessage(message, lParam));
  if (used && message == WM_LBUTTONDOWN) link.pressed = true;
  return used;
}

LRESULT CALLBACK SurfaceProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SurfaceLink* link = LinkOf(window);
  switch (message) {
    case WM_NCDESTROY:
      delete link;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT, so nothing flickers
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (link && link->canvas)
        link->canvas->Paint(dc);
      else
        FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_WINDOW));
      EndPaint(window, &paint);
      return 0;
    }
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && ShowCurrentCursor()) return TRUE;
      break;
    case WM_GETDLGCODE:
      // The arrows are the picture's while it has the focus; Tab still moves on.
      if (link && link->canvas) return DLGC_WANTARROWS;
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (link && link->canvas && link->canvas->OnKeyMessage(wParam)) return 0;
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
      InvalidateRect(window, nullptr, FALSE);  // the focus ring
      break;
    case WM_CAPTURECHANGED:
      // Another window took the pointer (a system prompt, Alt+Tab): the drag
      // ends where the pointer last was, or hovering would go on moving it.
      if (link && link->pressed && reinterpret_cast<HWND>(lParam) != window) Pointer(*link, WM_LBUTTONUP, link->last);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      // A click focuses the picture, as a click on a built-in control does.
      if (message == WM_LBUTTONDOWN && link && link->canvas && GetFocus() != window) SetFocus(window);
      if (link && Pointer(*link, message, lParam)) return 0;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The pointer's screen position from a client-area mouse message.
POINT ScreenPoint(HWND window, LPARAM lParam) {
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(window, &point);
  return point;
}

// Raises the event of `message` on `element`; a press captures the pointer
// so a drag goes on outside the window.
bool RaisePointer(ui::UIElement& element, HWND window, UINT message, const ScreenPointerArgs& args) {
  switch (message) {
    case WM_LBUTTONDOWN:
      SetCapture(window);
      element.PointerPressed.Raise(args);
      return true;
    case WM_MOUSEMOVE:
      element.PointerMoved.Raise(args);
      return true;
    case WM_LBUTTONUP:
      if (GetCapture() == window) ReleaseCapture();
      element.PointerReleased.Raise(args);
      return true;
    default:
      return false;
  }
}
}  // namespace

ui::Point ScreenPointerArgs::GetCurrentPoint(const ui::UIElement& relativeTo) const {
  const auto* placed = dynamic_cast<const ScreenPlaced*>(&relativeTo);
  const POINT origin = placed ? placed->ScreenOrigin() : POINT{0, 0};
  return {static_cast<float>((screen_.x - origin.x) / scale_), static_cast<float>((screen_.y - origin.y) / scale_)};
}

bool PanelElement::OnPointerMessage(UINT message, LPARAM lParam) {
  if (!IsWindowEnabled(window_)) return false;
  return RaisePointer(*this, window_, message, ScreenPointerArgs(ScreenPoint(window_, lParam), ScaleOf(window_)));
}

CanvasElement::CanvasElement(HWND window, std::shared_ptr<PageLayout> layout, SIZE declared)
    : WindowElement(window, std::move(layout)) {
  // The pad lies as it lies in a mirrored page too: its left edge drawn at
  // the left, and the pointer's x growing to the right.
  SetWindowLongPtrW(window, GWL_EXSTYLE,
                    GetWindowLongPtrW(window, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_LAYOUTRTL));
  // The page reads the picture's declared size as the SmartArea's space.
  WindowElement::SetWidth(declared.cx);
  WindowElement::SetHeight(declared.cy);
  accessible_ = std::make_unique<AccessibleServer>(window, [this] {
    AccessibleFacts facts;
    // The arrow keys edit it: a reader that hears "slider" tries them, one
    // that hears "graphic" passes it by.
    facts.role = ROLE_SYSTEM_SLIDER;
    facts.name = PageText(ORVANE_STRING_BASE + kCanvasConnectionId);
    facts.value = area_;
    facts.description = PageText(ORVANE_AREA_KEYS_STRING);
    return facts;
  });
}

namespace {
std::optional<ui::VirtualKey> VirtualKeyOf(WPARAM key) {
  switch (key) {
    case VK_LEFT:
      return ui::VirtualKey::Left;
    case VK_RIGHT:
      return ui::VirtualKey::Right;
    case VK_UP:
      return ui::VirtualKey::Up;
    case VK_DOWN:
      return ui::VirtualKey::Down;
    case VK_HOME:
      return ui::VirtualKey::Home;
    case VK_END:
      return ui::VirtualKey::End;
    case VK_PRIOR:
      return ui::VirtualKey::PageUp;
    case VK_NEXT:
      return ui::VirtualKey::PageDown;
    default:
      return std::nullopt;
  }
}

bool Held(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The user's decimal separator, as the system's number settings give it.
std::string DecimalSeparator() {
  wchar_t separator[8] = L".";
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  return Narrow(separator);
}
}  // namespace

bool CanvasElement::OnKeyMessage(WPARAM virtualKey) {
  const auto key = VirtualKeyOf(virtualKey);
  if (!key) return false;
  ui::KeyRoutedEventArgs args{.key = *key, .shift = Held(VK_SHIFT), .control = Held(VK_CONTROL), .alt = Held(VK_MENU)};
  KeyDown.Raise(args);
  return args.handled;
}

void CanvasElement::SetOpacity(double opacity) {
  // The page dims the picture exactly while it ignores edits: assistive
  // technology then reads it as unavailable, and Tab passes it by.
  const bool usable = opacity >= 1.0;
  if (!usable && GetFocus() == window_) SendMessageW(GetParent(window_), WM_NEXTDLGCTL, 0, FALSE);
  EnableWindow(window_, usable);
  WindowElement::SetOpacity(opacity);
}

void CanvasElement::SetDescribedArea(ui::AreaPercentages area) {
  const std::wstring name = PageText(ORVANE_STRING_BASE + kCanvasConnectionId);
  const std::string sentence = Narrow(PageText(ORVANE_AREA_SENTENCE_STRING));
  if (sentence.empty()) return;
  const std::string separator = DecimalSeparator();
  area_ = Widen(ui::DescribeArea(sentence, area, separator));
  SetWindowTextW(window_, (name + L", " + area_).c_str());
  accessible_->Notify(EVENT_OBJECT_VALUECHANGE);
  accessible_->Notify(EVENT_OBJECT_DESCRIPTIONCHANGE);
}

bool CanvasElement::OnPointerMessage(UINT message, LPARAM lParam) {
  const ScreenPointerArgs args(ScreenPoint(window_, lParam), ScaleOf(window_));
  if (!RaisePointer(*this, window_, message, args)) return false;
  // Routed on to the surface under the picture, as the page expects.
  if (auto surface = surface_.lock()) {
    switch (message) {
      case WM_LBUTTONDOWN:
        surface->PointerPressed.Raise(args);
        break;
      case WM_MOUSEMOVE:
        surface->PointerMoved.Raise(args);
        break;
      default:
        surface->PointerReleased.Raise(args);
        break;
    }
  }
  return true;
}

void CanvasElement::Paint(HDC target) const {
  RECT client{};
  GetClientRect(window_, &client);
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return;
  const double scale = ScaleOf(window_);
  HDC memory = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
  auto oldBitmap = SelectObject(memory, bitmap);

  FillRect(memory, &client, GetSysColorBrush(COLOR_WINDOW));
  const int line = std::max(1, static_cast<int>(std::lround(scale)));
  HPEN outline = CreatePen(PS_SOLID, line, GetSysColor(COLOR_WINDOWTEXT));
  HBRUSH pad = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  auto oldPen = SelectObject(memory, outline);
  auto oldBrush = SelectObject(memory, pad);
  const int corner = static_cast<int>(std::lround(12 * scale));
  RoundRect(memory, 0, 0, width, height, corner, corner);
  auto rectangle = rectangle_.lock();
  if (rectangle && rectangle->GetVisibility() == ui::Visibility::Visible && rectangle->Width() > 0 &&
      rectangle->Height() > 0) {
    HBRUSH area =
        CreateSolidBrush(Blend(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_BTNFACE), 0.5 * rectangle->Opacity()));
    HPEN edge = CreatePen(PS_SOLID, line, GetSysColor(COLOR_HIGHLIGHT));
    SelectObject(memory, area);
    SelectObject(memory, edge);
    Rectangle(memory, static_cast<int>(std::lround(rectangle->CanvasLeft() * scale)),
              static_cast<int>(std::lround(rectangle->CanvasTop() * scale)),
              static_cast<int>(std::lround((rectangle->CanvasLeft() + rectangle->Width()) * scale)),
              static_cast<int>(std::lround((rectangle->CanvasTop() + rectangle->Height()) * scale)));
    SelectObject(memory, outline);
    SelectObject(memory, pad);
    DeleteObject(area);
    DeleteObject(edge);
  }
  SelectObject(memory, oldPen);
  SelectObject(memory, oldBrush);
  DeleteObject(outline);
  DeleteObject(pad);
  // Drawn once the keyboard is in use, as the system's controls do.
  const bool focusShown = !(SendMessageW(window_, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
  if (GetFocus() == window_ && focusShown) {
    const int inset = 2 * line;
    RECT ring{inset, inset, width - inset, height - inset};
    DrawFocusRect(memory, &ring);
  }

  // The picture at the element's opacity over the page's background.
  FillRect(target, &client, GetSysColorBrush(COLOR_WINDOW));
  BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::lround(255 * Opacity())), 0};
  AlphaBlend(target, 0, 0, width, height, memory, 0, 0, width, height, blend);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

POINT RectangleElement::ScreenOrigin() const {
  POINT origin = canvas_->ScreenOrigin();
  const double scale = ScaleOf(canvas_->Handle());
  origin.x += static_cast<LONG>(std::lround(left_ * scale));
  origin.y += static_cast<LONG>(std::lround(top_ * scale));
  return origin;
}

void RectangleElement::Redraw() const { InvalidateRect(canvas_->Handle(), nullptr, FALSE); }
void RectangleElement::SetOpacity(double opacity) {
  opacity_ = opacity;
  Redraw();
}
void RectangleElement::SetVisibility(ui::Visibility visibility) {
  visibility_ = visibility;
  Redraw();
}
void RectangleElement::SetWidth(double width) {
  width_ = width;
  Redraw();
}
void RectangleElement::SetHeight(double height) {
  height_ = height;
  Redraw();
}
void RectangleElement::SetCanvasLeft(double left) {
  left_ = left;
  Redraw();
}
void RectangleElement::SetCanvasTop(double top) {
  top_ = top;
  Redraw();
}

void RegisterSurfaceClasses() {
  static const bool registered = [] {
    for (const wchar_t* name : {kCanvasClass, kSurfaceClass}) {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof windowClass;
      windowClass.style = CS_HREDRAW | CS_VREDRAW;
      windowClass.lpfnWndProc = SurfaceProcedure;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      windowClass.lpszClassName = name;
      RegisterClassExW(&windowClass);
    }
    return true;
  }();
  (void)registered;
}

void AttachSurface(HWND window, PanelElement* panel) { Link(window, {panel, nullptr}); }
void AttachSurface(HWND window, CanvasElement* canvas) { Link(window, {nullptr, canvas}); }

}  // namespace platform::win32
