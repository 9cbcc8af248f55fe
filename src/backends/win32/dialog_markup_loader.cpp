/*
 * Builds the page window from a dialog template and wraps its controls in the elements the page's
 * code works with. LoadComponent creates the dialog, WrapControls makes one element per connection
 * id, and the connector then receives them by that id. Later messages travel from DialogProcedure
 * through the PageHost, found in the dialog's DWLP_USER slot, to the element registered for the
 * control. The root element shares ownership of the host and destroys the window, while the host
 * refers to its targets weakly. Control and string ids are a base plus the connection id, so the
 * tables here, the template and the string table must agree on their numbering.
 */
#include "backends/win32/dialog_markup_loader.h"

#include <cmath>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "backends/win32/app_window.h"
#include "backends/win32/control_elements.h"
#include "backends/win32/mirroring.h"
#include "backends/win32/page_resources.h"
#include "backends/win32/page_text.h"
#include "backends/win32/status_banner_element.h"
#include "backends/win32/surface_elements.h"
#include "backends/win32/win32_failure.h"
#include "platform/failure.h"
#include "platform/ui/component_connector.h"
#include "platform/ui/page.h"
#include "platform/ui/page_elements.h"

namespace platform::win32 {
namespace {
constexpr int kRectangleId = ui::MainPageElementId("SmartAreaRect");
constexpr int kStatusBannerId = ui::MainPageElementId("StatusBanner");
// The pad's picture: its declared size is the SmartArea's coordinate space.
constexpr SIZE kCanvasSize{300, 180};

// The captions that name the sliders and the switch.
constexpr int kPalmSliderId = 4, kPalmLabelId = 5, kStvLabelId = 6, kStvSliderId = 7, kSwitchLabelId = 8;

// Called only for the ids whose kind is Slider, 4 and 7, so whatever is not the first slider takes
// the second one's texts. A third slider would need a case of its own.
SliderTexts SliderTextsOf(int id) {
  return id == kPalmSliderId ? SliderTexts{ORVANE_STRING_BASE + kPalmLabelId, ORVANE_PALM_LEVEL_STRING}
                             : SliderTexts{ORVANE_STRING_BASE + kStvLabelId, ORVANE_STV_LEVEL_STRING};
}

// The texts beside the sliders and the switch, in ORVANE_COMPANION_BASE's
// order, and the elements they go with.
constexpr struct {
  // A connection id, without ORVANE_CONTROL_BASE; AddCompanions adds the base when it looks the
  // control up.
  int anchor;
  PageLayout::Beside where;
} kCompanions[] = {
    {kPalmLabelId, PageLayout::Beside::Under},      {kPalmSliderId, PageLayout::Beside::UnderStart},
    {kPalmSliderId, PageLayout::Beside::UnderEnd},  {kStvLabelId, PageLayout::Beside::Under},
    {kStvSliderId, PageLayout::Beside::UnderStart}, {kStvSliderId, PageLayout::Beside::UnderEnd},
    {kSwitchLabelId, PageLayout::Beside::Under},
};
static_assert(std::size(kCompanions) == ORVANE_COMPANION_COUNT);

// The index into kCompanions picks both the control and its string: entry 1 is the control
// ORVANE_COMPANION_BASE + 1 and goes under the start of slider 4. The size the template gave the
// text is divided by the scale before the layout gets it, so a box 150 pixels wide at a scale of
// 1.5 is passed on as 100.
void AddCompanions(HWND dialog, PageLayout& layout) {
  const double scale = layout.Scale();
  for (int i = 0; i < static_cast<int>(std::size(kCompanions)); ++i) {
    HWND text = GetDlgItem(dialog, ORVANE_COMPANION_BASE + i);
    if (!text) ThrowFailure(failure::kOutOfBounds, "the page lacks a slider's text");
    SetWindowTextW(text, PageText(ORVANE_COMPANION_STRING_BASE + i).c_str());
    RECT box{};
    GetWindowRect(text, &box);
    const SIZE natural{static_cast<LONG>(std::lround((box.right - box.left) / scale)),
                       static_cast<LONG>(std::lround((box.bottom - box.top) / scale))};
    layout.AddCompanion(text, GetDlgItem(dialog, ORVANE_CONTROL_BASE + kCompanions[i].anchor), kCompanions[i].where,
                        natural);
  }
}

// Finer than ui::ElementKind where construction differs: Root and Surface are both panels to the
// page, LinkButton and PushButton both buttons. TableKind folds them together again for the
// comparison with the element table.
enum class Kind { Root, Surface, Text, Slider, Toggle, LinkButton, PushButton, Canvas, Rectangle };

// What each connection id is; the page connects them in this order.
constexpr Kind kKinds[] = {
    Kind::Root,   Kind::Surface, Kind::Text,       Kind::Slider,    Kind::Text,       Kind::Text,
    Kind::Slider, Kind::Text,    Kind::Toggle,     Kind::Text,      Kind::LinkButton, Kind::LinkButton,
    Kind::Canvas, Kind::Text,    Kind::PushButton, Kind::Rectangle,
};
// Sixteen ids, 1 to 16. The status banner is not among them: it is the table's last row, and
// LoadComponent makes it separately.
constexpr int kElementCount = static_cast<int>(std::size(kKinds));

constexpr ui::ElementKind TableKind(Kind kind) {
  switch (kind) {
    case Kind::Root:
    case Kind::Surface:
      return ui::ElementKind::Panel;
    case Kind::Text:
      return ui::ElementKind::TextBlock;
    case Kind::Slider:
      return ui::ElementKind::Slider;
    case Kind::Toggle:
      return ui::ElementKind::ToggleSwitch;
    case Kind::LinkButton:
    case Kind::PushButton:
      return ui::ElementKind::Button;
    case Kind::Canvas:
      return ui::ElementKind::Canvas;
    case Kind::Rectangle:
      return ui::ElementKind::Rectangle;
  }
  return ui::ElementKind::Panel;
}

// The template's controls are the page's element table, in its order, then
// the status banner.
constexpr bool AgreesWithTheElementTable() {
  // The extra row is the banner's. Since ids start at 1, id 4 is checked against index 3 in both
  // tables, and a row moved in only one of them stops the build.
  if (ui::kMainPageElements.size() != static_cast<size_t>(kElementCount) + 1) return false;
  for (int id = 1; id <= kElementCount; ++id) {
    const auto& element = ui::kMainPageElements[static_cast<size_t>(id - 1)];
    if (element.connectionId != id || element.kind != TableKind(kKinds[id - 1])) return false;
  }
  return ui::kMainPageElements.back().connectionId == kStatusBannerId;
}
static_assert(AgreesWithTheElementTable(), "the dialog's controls disagree with the page's element table");

// The page window: forwards its controls' notifications to their elements
// and keeps the page's font at the window's DPI.
class PageHost {
 public:
  explicit PageHost(HWND dialog) : layout(std::make_shared<PageLayout>(dialog)) {}
  ~PageHost() {
    if (font_) DeleteObject(font_);
    if (headerFont_) DeleteObject(headerFont_);
  }

  // A later call for the same id replaces the earlier target. Holding it weakly keeps the host
  // from prolonging an element's life.
  void Target(int connectionId, std::weak_ptr<ParentMessageTarget> target) { targets_[connectionId] = target; }

  // Returns false for an id without a target, for an element that is already gone and for a
  // message the element declines; DialogProcedure then falls back to its own handling. `result`
  // means something only when this returns true.
  bool Forward(int controlId, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    auto found = targets_.find(controlId - ORVANE_CONTROL_BASE);
    if (found == targets_.end()) return false;
    auto target = found->second.lock();
    return target && target->OnParentMessage(message, wParam, lParam, result);
  }

  // Builds both fonts for the window's present DPI, so it has to run again whenever the DPI or the
  // system's font settings change. It reaches only the dialog's direct children; windows nested
  // inside a control are not visited.
  void ApplyFonts() {
    const UINT dpi = GetDpiForWindow(layout->Root());
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    LOGFONTW header = metrics.lfMessageFont;
    // Multiplying before dividing keeps the integer result close: a height of -15 becomes -120 / 5
    // = -24. The negative sign, which asks for a character height, is kept.
    header.lfHeight = header.lfHeight * 8 / 5;
    header.lfWeight = FW_SEMIBOLD;
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont), headerFont = CreateFontIndirectW(&header);
    for (HWND child = GetWindow(layout->Root(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const bool isHeader = GetDlgCtrlID(child) == ORVANE_CONTROL_BASE + ui::MainPageElementId("HeaderText");
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(isHeader ? headerFont : font), TRUE);
    }
    // The old fonts go only after each child has been given a new one, because a control uses the
    // font handle it was sent without owning it. Deleting them earlier would leave controls
    // drawing with a dead handle.
    if (font_) DeleteObject(font_);
    if (headerFont_) DeleteObject(headerFont_);
    font_ = font, headerFont_ = headerFont;
  }

  std::shared_ptr<PageLayout> layout;

 private:
  std::map<int, std::weak_ptr<ParentMessageTarget>> targets_;
  HFONT font_ = nullptr, headerFont_ = nullptr;
};

// Null until RootElement's constructor fills the slot, and null again once its destructor has
// begun.
PageHost* HostOf(HWND dialog) { return reinterpret_cast<PageHost*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// The dialog manager sends a button's Enter to the page, also for a button
// inside the banner: it goes on to the window the button belongs to. Enter on
// a push button that is not the default one comes as IDOK without a control.
bool RouteCommand(HWND dialog, WPARAM wParam, LPARAM lParam) {
  auto control = reinterpret_cast<HWND>(lParam);
  // With no control handle to go by, the focused window decides. Its dialog code tells whether it
  // is a push button, and IsChild also accepts one nested deeper, such as in the banner.
  if (!control && LOWORD(wParam) == IDOK) {
    HWND focus = GetFocus();
    const bool pushButton = focus && IsChild(dialog, focus) &&
                            (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
    // The click makes the button send its parent a WM_COMMAND that carries its handle, so from
    // here it takes the same path as a mouse click.
    if (pushButton) SendMessageW(focus, BM_CLICK, 0, 0);
    return pushButton;
  }
  // A button directly on the dialog has already been offered to its element by DialogProcedure.
  // Only one with another parent is passed on, and that parent gets the message unchanged.
  if (!control || GetParent(control) == dialog) return false;
  SendMessageW(GetParent(control), WM_COMMAND, wParam, lParam);
  return true;
}

INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  PageHost* host = HostOf(dialog);
  // Messages sent while CreateDialogParamW is still running, WM_INITDIALOG among them, arrive
  // before there is a host and get the default handling.
  if (!host) return FALSE;
  LRESULT result = 0;
  switch (message) {
    case WM_COMMAND:
      // For a control's notification lParam is the control's window. It is zero for the dialog
      // manager's IDOK, which goes straight to RouteCommand.
      if (lParam && host->Forward(LOWORD(wParam), message, wParam, lParam, result)) return TRUE;
      return RouteCommand(dialog, wParam, lParam) ? TRUE : FALSE;
    case WM_HSCROLL:
    case WM_CTLCOLORSTATIC:
      if (lParam && host->Forward(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), message, wParam, lParam, result)) {
        // The WM_CTLCOLOR messages are among the few whose answer a dialog procedure returns
        // directly. Returning TRUE here would hand Windows a 1 in place of the brush.
        if (message == WM_CTLCOLORSTATIC) return static_cast<INT_PTR>(result);
        return TRUE;
      }
      if (message != WM_CTLCOLORSTATIC) return FALSE;
      // The texts beside the sliders, in the system's colours.
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      // System colour brushes belong to Windows, so nobody has to delete this one.
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
    case WM_DRAWITEM:
      // For this message wParam already holds the control's id, so no lookup from a window handle
      // is needed.
      return host->Forward(static_cast<int>(wParam), message, wParam, lParam, result) ? TRUE : FALSE;
    case WM_CTLCOLORDLG:
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
      // Fonts and colours anew; the common controls need the message too.
      for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, message, wParam, lParam);
      host->ApplyFonts();
      host->layout->Arrange();
      RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      return TRUE;
    // A child window hears of a DPI change through this message, after its parent has changed.
    // GetDpiForWindow then gives the new value, and the fonts are in place before the controls are
    // arranged.
    case WM_DPICHANGED_AFTERPARENT:
      host->ApplyFonts();
      host->layout->Arrange();
      InvalidateRect(dialog, nullptr, TRUE);
      return TRUE;
    default:
      return FALSE;
  }
}

// The root owns the page window's host; the page keeps the root.
class RootElement : public PanelElement {
 public:
  // The base class is initialised before host_, so host->layout is read before `host` is moved
  // from. Storing the raw pointer is what turns on message handling in DialogProcedure.
  RootElement(HWND dialog, std::shared_ptr<PageHost> host)
      : PanelElement(dialog, host->layout), host_(std::move(host)) {
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(host_.get()));
  }
  ~RootElement() override {
    // Destroying the window sends it further messages. With the slot cleared first,
    // DialogProcedure ignores them instead of calling into a page that is being torn down. host_
    // is released after this body, so the host still exists while the window goes.
    SetWindowLongPtrW(window_, DWLP_USER, 0);
    DestroyWindow(window_);
  }

 private:
  std::shared_ptr<PageHost> host_;
};

// Both pointers refer to the same object for an element with a control of its own. The target is
// null for the root and the rectangle, which get no forwarded messages.
struct Made {
  std::shared_ptr<ui::UIElement> element;
  std::shared_ptr<ParentMessageTarget> target;
};

// T must be both a ui::UIElement and a ParentMessageTarget, as the returned pair converts it to
// each. The constructor always gets the control and the layout first, then the extra arguments.
template <class T, class... Args>
Made MakeWindowElement(HWND control, std::shared_ptr<PageLayout> layout, Args&&... args) {
  auto element = std::make_shared<T>(control, layout, std::forward<Args>(args)...);
  // The template places the control; the page may place it anew.
  RECT box{}, page{};
  GetWindowRect(control, &box);
  // Passing exactly two points makes Windows treat them as a rectangle, which keeps left below
  // right when the page is mirrored.
  MapWindowPoints(nullptr, layout->Root(), reinterpret_cast<POINT*>(&box), 2);
  GetClientRect(layout->Root(), &page);
  // The markup's own margin is the template's, as written: a mirrored page's
  // coordinates run from its right edge, so this is the same in both
  // directions, and the page mirrors it itself.
  const double scale = layout->Scale();
  // The position is stored without the DPI scale: a control 30 pixels from the edge at a scale of
  // 1.5 gets a margin of 20.
  element->InitPlacement({box.left / scale, box.top / scale, 0, 0}, ui::HorizontalAlignment::Left);
  box = InClientOf(layout->Root(), box, page.right);
  const SIZE natural{static_cast<LONG>(std::lround((box.right - box.left) / scale)),
                     static_cast<LONG>(std::lround((box.bottom - box.top) / scale))};
  layout->Add(control, element, natural);
  return {element, element};
}

// Pushes exactly one entry per id, in order, so the element for id n is made[n - 1]; LoadComponent
// relies on this when it connects them. The canvas (id 13) must come before the rectangle (id 16),
// which is built on it.
std::vector<Made> WrapControls(HWND dialog, const std::shared_ptr<PageHost>& host) {
  const auto& layout = host->layout;
  std::vector<Made> made;
  std::shared_ptr<CanvasElement> canvas;
  std::shared_ptr<PanelElement> surface;
  for (int id = 1; id <= kElementCount; ++id) {
    HWND control = GetDlgItem(dialog, ORVANE_CONTROL_BASE + id);
    // Id 1 is the dialog itself and has no control. The rectangle's control may be missing because
    // it would be destroyed below anyway.
    if (id != 1 && id != kRectangleId && !control) ThrowFailure(failure::kOutOfBounds, "the page lacks an element");
    if (control) SetWindowTextW(control, PageText(ORVANE_STRING_BASE + id).c_str());
    switch (kKinds[id - 1]) {
      case Kind::Root: {
        // From here the root owns the dialog: if a later step throws, `made` unwinds and the
        // window is destroyed with it.
        auto root = std::make_shared<RootElement>(dialog, host);
        made.push_back({root, nullptr});
        break;
      }
      case Kind::Surface: {
        made.push_back(MakeWindowElement<PanelElement>(control, layout));
        surface = std::static_pointer_cast<PanelElement>(made.back().element);
        surface->SetHorizontalAlignment(ui::HorizontalAlignment::Stretch);
        AttachSurface(control, surface.get());
        break;
      }
      case Kind::Text:
        made.push_back(MakeWindowElement<TextBlockElement>(control, layout));
        break;
      case Kind::Slider:
        made.push_back(MakeWindowElement<SliderElement>(control, layout, kLevelSliderRange.minimum,
                                                        kLevelSliderRange.maximum, kLevelSliderRange.tickFrequency,
                                                        SliderTextsOf(id)));
        break;
      case Kind::Toggle:
        made.push_back(MakeWindowElement<ToggleSwitchElement>(control, layout, ORVANE_STRING_BASE + kSwitchLabelId));
        break;
      case Kind::LinkButton:
      case Kind::PushButton:
        made.push_back(MakeWindowElement<ButtonElement>(control, layout, kKinds[id - 1] == Kind::LinkButton));
        break;
      case Kind::Canvas:
        made.push_back(MakeWindowElement<CanvasElement>(control, layout, kCanvasSize));
        canvas = std::static_pointer_cast<CanvasElement>(made.back().element);
        AttachSurface(control, canvas.get());
        break;
      case Kind::Rectangle: {
        if (control) DestroyWindow(control);  // drawn by the canvas
        auto rectangle = std::make_shared<RectangleElement>(canvas);
        canvas->SetRectangle(rectangle);
        made.push_back({rectangle, nullptr});
        break;
      }
    }
    if (made.back().target) host->Target(id, made.back().target);
  }
  canvas->SetSurface(surface);
  return made;
}
}  // namespace

// The checks on the address, the component and the window come before anything is created, so a
// failure there leaves no window behind. Everything made afterwards is reachable only through
// locals until the page's content is set and its elements are connected.
void DialogMarkupLoader::LoadComponent(const ObjectPtr& component, const ui::Uri& uri) {
  if (uri.AbsoluteUri() != ui::kMainPageUri) ThrowFailure(failure::kOutOfBounds, "no markup at " + uri.AbsoluteUri());
  auto connector = std::dynamic_pointer_cast<ui::IComponentConnector>(component);
  if (!connector) ThrowFailure(failure::kInvalidCast, "the component takes no connections");
  auto window = std::dynamic_pointer_cast<AppWindow>(ui::Window::Current());
  if (!window) ThrowFailure(failure::kNullReference, "no application window for the page");

  // Dialog creation fails when a control in the template names an unregistered window class, so
  // the registrations come first.
  RegisterSurfaceClasses();
  RegisterStatusBannerClass();
  HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ORVANE_MAIN_PAGE_DIALOG),
                                   window->Handle(), DialogProcedure, 0);
  if (!dialog) ThrowFailure(FailureFromWin32Error(GetLastError()), "cannot create the page");
  auto host = std::make_shared<PageHost>(dialog);
  auto made = WrapControls(dialog, host);
  AddCompanions(dialog, *host->layout);
  HWND strip = GetDlgItem(dialog, ORVANE_CONTROL_BASE + kStatusBannerId);
  if (!strip) ThrowFailure(failure::kOutOfBounds, "the page lacks its status banner");
  auto banner = std::make_shared<StatusBannerElement>(strip, host->layout);
  // The weak pointer keeps the layout from holding the banner alive. Once the banner is gone the
  // strip asks for no height.
  host->layout->SetTopStrip(strip, [weak = std::weak_ptr<StatusBannerElement>(banner)](int width) {
    auto banner = weak.lock();
    return banner ? banner->HeightFor(width) : 0;
  });
  host->ApplyFonts();
  // The dialog manager tabs in window order: the table's, whatever the template's.
  HWND previous = HWND_TOP;
  // Each control is placed directly behind the previous one, starting at the top, so ids a, b, c
  // end up in that window order. Controls outside the list come after them.
  for (const int32_t id : ui::kMainPageTabOrder) {
    HWND control = GetDlgItem(dialog, ORVANE_CONTROL_BASE + id);
    SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = control;
  }
  // At the bottom of the window order the surface lies behind its siblings and does not cover
  // them.
  SetWindowPos(GetDlgItem(dialog, ORVANE_CONTROL_BASE + ui::MainPageElementId("PointerSurface")), HWND_BOTTOM, 0, 0, 0,
               0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The closure given to SetPageRoot holds the layout, so a strong window pointer here could make
  // the window and the layout keep each other alive.
  host->layout->SetOverflow([weak = std::weak_ptr<AppWindow>(window)](int missing) {
    if (auto window = weak.lock()) window->GrowBy(missing);
  });
  window->SetPageRoot(dialog, [layout = host->layout] { layout->Arrange(); });

  if (auto page = std::dynamic_pointer_cast<ui::Page>(component)) page->SetContent(made.front().element);
  // Connection ids start at 1 and the vector at 0, so id 4 is made[3]. The banner has no entry in
  // `made` and must be answered first, as its id would index past the end.
  ui::ConnectMainPage(*connector, [&made, &banner](const ui::PageElement& element) -> ObjectPtr {
    if (element.connectionId == kStatusBannerId) return banner;
    return made[static_cast<size_t>(element.connectionId - 1)].element;
  });
}

}  // namespace platform::win32
