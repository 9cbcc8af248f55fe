// The Win32 backend for the element-event checks: the page's dialog in a
// real window, user input sent to the controls' windows as the system would
// deliver it.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cmath>
#include <memory>

#include "backends/win32/app_window.h"
#include "backends/win32/dialog_markup_loader.h"
#include "backends/win32/message_dispatcher.h"
#include "backends/win32/window_element.h"
#include "element_backends.h"
#include "message_pump.h"

namespace parity {
namespace {
using namespace platform;

// Drives the page in a real window. Constructing it loads and shows the page; the User and Pointer
// methods then send window messages to the control found by Handle and pump the queue, so that
// posted follow-up messages are handled before a check looks at the result.
class Win32Backend : public BackendUnderTest {
 public:
  explicit Win32Backend(bool rightToLeft) {
    // A function-local static runs its initializer once per process, however many backends the
    // tests create.
    static const bool initialized = [] {
      const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
      return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)initialized;
    window_ = std::make_shared<win32::AppWindow>(std::make_shared<win32::MessageDispatcher>(nullptr), L"Touchpad",
                                                 rightToLeft);
    ui::SetCurrentWindow(window_);
    elements = LoadPage(loader_, std::make_shared<RecordingPage>());
    // Shown without being activated, so a test run does not take the focus from the user's window.
    // It must be shown, though: TakesSpace and Reachable rest on IsWindowVisible, which is false
    // inside a hidden window.
    ShowWindow(window_->Handle(), SW_SHOWNOACTIVATE);
    Pump();
  }
  ~Win32Backend() override {
    // Elements go first, while window_ still exists, because members of this class are destroyed
    // only after this body has run.
    elements.clear();
    ui::SetCurrentWindow(nullptr);
  }

  ui::CoreWindow& Core() override { return *window_->GetCoreWindow(); }
  int CursorChanges() const override {
    return static_cast<const win32::PageCursor&>(*window_->GetCoreWindow()).Changes();
  }
  bool TakesSpace(const ui::UIElement& element) override {
    HWND window = Handle(element);
    // An element without a window of its own has only its visibility property to answer from.
    if (!window) return element.GetVisibility() == ui::Visibility::Visible;
    return IsWindowVisible(window) != FALSE;
  }

  void UserClick(ui::Control& control) override {
    HWND window = Handle(control);
    // SendMessageW would deliver the click even to a disabled or hidden window, so the check has
    // to be made here.
    if (!Reachable(window)) return;
    RECT box{};
    GetClientRect(window, &box);
    // For a client area of 100 by 30 this is (50, 15). The release carries no MK_LBUTTON, as the
    // button is no longer down by then.
    const LPARAM middle = MAKELPARAM(box.right / 2, box.bottom / 2);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    SendMessageW(window, WM_LBUTTONUP, 0, middle);
    Pump();
  }
  void UserSlideToMaximum(ui::Slider& slider) override {
    HWND window = Handle(slider);
    if (!Reachable(window)) return;
    // The End key takes a trackbar to its maximum, so no thumb position has to be worked out.
    SendMessageW(window, WM_KEYDOWN, VK_END, 0);
    SendMessageW(window, WM_KEYUP, VK_END, 0);
    Pump();
  }

  void PointerPress(ui::Point at) override { Pointer(WM_LBUTTONDOWN, MK_LBUTTON, at); }
  void PointerMove(ui::Point to) override { Pointer(WM_MOUSEMOVE, 0, to); }
  void PointerRelease(ui::Point at) override { Pointer(WM_LBUTTONUP, 0, at); }

 private:
  // Tries the window-backed element kinds one by one, since each WindowElement instantiation is a
  // class of its own. Another kind gives null, which callers must expect; a new control kind needs
  // a line here to receive input.
  static HWND Handle(const ui::UIElement& element) {
    if (auto* e = dynamic_cast<const win32::WindowElement<ui::Slider>*>(&element)) return e->Handle();
    if (auto* e = dynamic_cast<const win32::WindowElement<ui::ToggleSwitch>*>(&element)) return e->Handle();
    if (auto* e = dynamic_cast<const win32::WindowElement<ui::Button>*>(&element)) return e->Handle();
    if (auto* e = dynamic_cast<const win32::WindowElement<ui::Canvas>*>(&element)) return e->Handle();
    if (auto* e = dynamic_cast<const win32::WindowElement<ui::Panel>*>(&element)) return e->Handle();
    if (auto* e = dynamic_cast<const win32::WindowElement<ui::TextBlock>*>(&element)) return e->Handle();
    return nullptr;
  }
  // The system delivers no input to a disabled or hidden window.
  static bool Reachable(HWND window) { return window && IsWindowEnabled(window) && IsWindowVisible(window); }

  void Pointer(UINT message, WPARAM keys, ui::Point at) {
    HWND canvas = Handle(*Get<ui::UIElement>(kSmartAreaCanvas));
    // Points come in units of 1/96 inch and messages carry pixels: at 144 DPI the scale is 1.5 and
    // (10, 21) becomes (15, 32), 31.5 being rounded away from zero.
    const double scale = GetDpiForWindow(canvas) / 96.0;
    const LPARAM where =
        MAKELPARAM(static_cast<int>(std::lround(at.x * scale)), static_cast<int>(std::lround(at.y * scale)));
    SendMessageW(canvas, message, keys, where);
    Pump();
  }

  static void Pump() { win32::PumpMessages(); }

  win32::DialogMarkupLoader loader_;
  std::shared_ptr<win32::AppWindow> window_;
};
}  // namespace

std::unique_ptr<BackendUnderTest> MakeWin32Backend(bool rightToLeft) {
  return std::make_unique<Win32Backend>(rightToLeft);
}

}  // namespace parity
