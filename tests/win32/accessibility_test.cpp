// What a screen reader reads of the real Win32 page through MSAA, asked the
// way a reader asks: AccessibleObjectFromWindow on a control's window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/win32/control_elements.h"
#include "backends/win32/page_resources.h"
#include "backends/win32/page_text.h"
#include "backends/win32/status_banner_element.h"
#include "backends/win32/surface_elements.h"
#include "backends/win32/window_element.h"
#include "element_backends.h"
#include "message_pump.h"
// After windows.h, which the headers above include.
#include <oleacc.h>

namespace platform::win32 {
namespace {

// Builds the real page for each test and reads its controls as an assistive program would, through
// the IAccessible object of their windows. Read wraps one such object; it asks anew on each call,
// so a test can change the control and read the same object again. Actions asked for through it
// reach the page by way of the message queue, so a test calls Pump() before it checks their
// effect. Other tests look at announced events, at the layout of companion texts, at the pixels of
// owner-drawn controls and at their colours.
constexpr int32_t kStatusBannerId = 20;
constexpr int32_t kPalmCaptionId = 5;

void Pump() { PumpMessages(); }

// One control's object and what it says.
class Read {
 public:
  // On failure object_ stays null and the getters would then call through it, so a test asserts
  // Found() before it uses any of them.
  explicit Read(HWND window) {
    AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                               reinterpret_cast<void**>(&object_));
  }
  ~Read() {
    if (object_) object_->Release();
  }
  // Each Read owns one reference and releases it in its destructor; a copy would release the same
  // reference twice.
  Read(const Read&) = delete;
  Read& operator=(const Read&) = delete;

  bool Found() const { return object_ != nullptr; }
  long Role() const { return Number(&IAccessible::get_accRole); }
  long State() const { return Number(&IAccessible::get_accState); }
  std::wstring Name() const { return Text(&IAccessible::get_accName); }
  std::wstring Value() const { return Text(&IAccessible::get_accValue); }
  std::wstring Description() const { return Text(&IAccessible::get_accDescription); }
  std::wstring DefaultAction() const { return Text(&IAccessible::get_accDefaultAction); }
  HRESULT DoDefaultAction() const { return object_->accDoDefaultAction(Self()); }
  // The caller keeps ownership of a string passed in, so it is freed here after the call whether
  // or not the control took the value.
  HRESULT PutValue(const wchar_t* text) const {
    BSTR value = SysAllocString(text);
    const HRESULT put = object_->put_accValue(Self(), value);
    SysFreeString(value);
    return put;
  }
  bool Focusable() const { return (State() & STATE_SYSTEM_FOCUSABLE) != 0; }

 private:
  // One accessible object can also answer for its children by number; CHILDID_SELF asks about the
  // control itself.
  static VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    V_VT(&self) = VT_I4;
    V_I4(&self) = CHILDID_SELF;
    return self;
  }
  // Role and state share this helper through a pointer to the getter. The answer comes as a
  // VARIANT, and -1 stands for a failed call or an answer that is not a VT_I4.
  long Number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) const {
    VARIANT out;
    VariantInit(&out);
    if (FAILED((object_->*get)(Self(), &out)) || V_VT(&out) != VT_I4) return -1;
    return V_I4(&out);
  }
  // A getter may succeed and still hand back no string, so both are checked and both give an empty
  // text. A returned string belongs to the caller, who copies it by its stored length and frees
  // it.
  std::wstring Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) const {
    BSTR out = nullptr;
    if (FAILED((object_->*get)(Self(), &out)) || !out) return {};
    std::wstring text(out, SysStringLen(out));
    SysFreeString(out);
    return text;
  }

  IAccessible* object_ = nullptr;
};

class AccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    backend_ = parity::MakeWin32Backend();
  }
  void TearDown() override {
    // Taken down in the reverse of SetUp, so that what the page holds is released while COM is
    // still initialised. A Read is local to its test body and is gone before this.
    backend_.reset();
    CoUninitialize();
  }
  std::unique_ptr<parity::BackendUnderTest> backend_;
};

TEST_F(AccessibilityTest, TheSwitchIsANamedCheckBoxCheckedWhileOnThatItsDefaultActionToggles) {
  auto toggle = backend_->Get<ToggleSwitchElement>(parity::kSmartAreaToggle);
  Read read(toggle->Handle());
  ASSERT_TRUE(read.Found());
  EXPECT_EQ(read.Role(), ROLE_SYSTEM_CHECKBUTTON);
  EXPECT_EQ(read.Name(), L"SmartArea");
  EXPECT_FALSE(read.DefaultAction().empty());
  EXPECT_FALSE(read.State() & STATE_SYSTEM_CHECKED);
  toggle->SetIsOn(true);
  EXPECT_TRUE(read.State() & STATE_SYSTEM_CHECKED);

  int toggles = 0;
  // The handler is added after SetIsOn(true), so the count covers the default action alone. That
  // action switches the control from on to off, which the state below confirms.
  toggle->Toggled.Add([&] { ++toggles; });
  EXPECT_EQ(read.DoDefaultAction(), S_OK);
  Pump();
  EXPECT_EQ(toggles, 1);
  EXPECT_FALSE(read.State() & STATE_SYSTEM_CHECKED);
  EXPECT_TRUE(read.Focusable());
  // A disabled switch must be reported as unavailable and also lose its focusable flag, or a
  // reader would offer a control that takes no input.
  toggle->SetIsEnabled(false);
  EXPECT_TRUE(read.State() & STATE_SYSTEM_UNAVAILABLE);
  EXPECT_FALSE(read.Focusable());
}

TEST_F(AccessibilityTest, ASliderIsNamedByItsCaptionAndReadsItsLevel) {
  auto palm = backend_->Get<SliderElement>(parity::kPalmRejectionSlider);
  Read read(palm->Handle());
  ASSERT_TRUE(read.Found());
  EXPECT_EQ(read.Role(), ROLE_SYSTEM_SLIDER);
  EXPECT_EQ(read.Name(), L"Palm rejection");
  palm->SetValue(3);
  // The value is a phrase and not a bare number; only a level at the end of the scale gets a word
  // added, as 5 does below with "strongest".
  EXPECT_EQ(read.Value(), L"Level 3 of 5");
  palm->SetValue(5);
  EXPECT_EQ(read.Value(), L"Level 5 of 5, strongest");
  EXPECT_TRUE(read.Focusable());
}

TEST_F(AccessibilityTest, AReaderSetsASliderAsAKeyWouldAndTheSliderRefusesWhatItDoesNotHold) {
  auto palm = backend_->Get<SliderElement>(parity::kPalmRejectionSlider);
  Read read(palm->Handle());
  ASSERT_TRUE(read.Found());
  int changes = 0;
  palm->ValueChanged.Add([&] { ++changes; });
  // The cases run in order on one slider, so a refused text expects the value the last accepted
  // one left: after "1" the rest stay at 1. Spaces, "3.0" and the phrase the slider itself reads
  // out are accepted. A fraction, a level outside 1 to 5 and a phrase whose ending does not fit
  // its level are refused.
  const struct {
    const wchar_t* text;
    HRESULT answer;
    double value;  // after the page took it
  } cases[] = {
      {L"5", S_OK, 5},
      {L" 2 ", S_OK, 2},
      {L"Level 4 of 5", S_OK, 4},
      {L"Level 1 of 5, lightest", S_OK, 1},
      {L"0", E_INVALIDARG, 1},
      {L"6", E_INVALIDARG, 1},
      {L"-3", E_INVALIDARG, 1},
      {L"3.0", S_OK, 3},
      {L"1", S_OK, 1},
      {L"3.5", E_INVALIDARG, 1},
      {L".", E_INVALIDARG, 1},
      {L"", E_INVALIDARG, 1},
      {L"99999999999999999999", E_INVALIDARG, 1},
      {L"Level 3 of 5, strongest", E_INVALIDARG, 1},
  };
  int expectedChanges = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(read.PutValue(c.text), c.answer) << "\"" << c.text << '"';
    Pump();
    // Each accepted text differs from the value before it, so each one must raise exactly one
    // change, and a refused one none.
    if (c.answer == S_OK) ++expectedChanges;
    EXPECT_EQ(palm->Value(), c.value) << "\"" << c.text << '"';
    EXPECT_EQ(changes, expectedChanges) << "the page hears of it as of an edit: \"" << c.text << '"';
  }
  // A valid level is used here, so that the refusal can only come from the slider being disabled.
  palm->SetIsEnabled(false);
  EXPECT_EQ(read.PutValue(L"3"), E_ACCESSDENIED) << "not while it takes no input";
}

TEST_F(AccessibilityTest, TheLinksAreFocusableLinksThatOpenByTheirDefaultActionAndTheBannerStripIsNotFocusable) {
  auto link = backend_->Get<ButtonElement>(parity::kSystemSettingsButton);
  Read read(link->Handle());
  ASSERT_TRUE(read.Found());
  EXPECT_EQ(read.Role(), ROLE_SYSTEM_LINK);
  EXPECT_EQ(read.Name(), L"System touchpad settings") << "without the access key's mark";
  EXPECT_TRUE(read.State() & STATE_SYSTEM_LINKED);
  EXPECT_TRUE(read.Focusable());
  EXPECT_FALSE(read.DefaultAction().empty());
  int clicks = 0;
  link->Click.Add([&] { ++clicks; });
  // The call returns before the click is handled, so whatever the click opens cannot hold up the
  // reader; the handler runs only once the queue is pumped.
  EXPECT_EQ(read.DoDefaultAction(), S_OK);
  EXPECT_EQ(clicks, 0) << "the reader is answered first";
  Pump();
  EXPECT_EQ(clicks, 1);

  auto banner = backend_->Get<StatusBannerElement>(kStatusBannerId);
  banner->Show(ui::BannerMessage::ReadFailed, "");
  Read strip(banner->Handle());
  ASSERT_TRUE(strip.Found());
  EXPECT_FALSE(strip.Focusable()) << "only its button takes the focus";
  // The strip has no value to set, which is a different answer from the E_INVALIDARG a slider
  // gives to a bad one.
  EXPECT_EQ(strip.PutValue(L"x"), E_NOTIMPL);
}

// The events a reader in this process hears, as a reader elsewhere would.
class Listener {
 public:
  Listener() {
    // Out-of-context events are queued to the thread that set the hook and arrive when it pumps
    // messages, so a test must call Pump() before it counts. The process id keeps out events of
    // other programs.
    hook_ = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, OnEvent, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    // The list is static and outlives each Listener, so a new one starts by emptying it.
    Heard().clear();
  }
  ~Listener() {
    if (hook_) UnhookWinEvent(hook_);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  static int Count(DWORD event, HWND window) {
    int count = 0;
    for (const auto& [e, w] : Heard()) count += e == event && w == window;
    return count;
  }

 private:
  // The hook's callback receives no pointer of the caller's, so the events have to be kept where a
  // static function can reach them.
  static std::vector<std::pair<DWORD, HWND>>& Heard() {
    static std::vector<std::pair<DWORD, HWND>> heard;
    return heard;
  }
  static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG, DWORD, DWORD) {
    if (object == OBJID_CLIENT) Heard().emplace_back(event, window);
  }
  HWINEVENTHOOK hook_ = nullptr;
};

TEST_F(AccessibilityTest, EachMessageTheBannerShowsIsAnnouncedAsAnAlertWhereTheSystemHasNoNotification) {
  auto banner = backend_->Get<StatusBannerElement>(kStatusBannerId);
  // Looks for the export at run time, the same fact on which the expected result depends: with
  // UiaRaiseNotificationEvent present no alert is expected, and without it one for each Show(), so
  // 2.
  const bool notifications = [] {
    HMODULE core = GetModuleHandleW(L"uiautomationcore.dll");
    if (!core) core = LoadLibraryW(L"uiautomationcore.dll");
    return core && GetProcAddress(core, "UiaRaiseNotificationEvent");
  }();
  Listener listener;
  banner->Show(ui::BannerMessage::ReadFailed, "");
  banner->Show(ui::BannerMessage::TouchpadOff, "");
  Pump();
  EXPECT_EQ(Listener::Count(EVENT_SYSTEM_ALERT, banner->Handle()), notifications ? 0 : 2)
      << "an appearing and a changed banner are announced";
}
TEST_F(AccessibilityTest, ThePictureIsReadAsAControlTheKeysChangeWhoseValueSaysTheAreaAndDescriptionTheKeys) {
  auto canvas = backend_->Get<CanvasElement>(parity::kSmartAreaCanvas);
  // The first two numbers are the span across and the last two the span down, in percent. The
  // later change to 20 and 90 moves only the first half of the phrase.
  canvas->SetDescribedArea({15, 85, 15, 85});
  Read read(canvas->Handle());
  ASSERT_TRUE(read.Found());
  EXPECT_EQ(read.Role(), ROLE_SYSTEM_SLIDER);
  EXPECT_EQ(read.Name(), L"SmartArea on the pad");
  EXPECT_EQ(read.Value(), L"from 15 % to 85 % across, from 15 % to 85 % down");
  // A reverse search that may start only at position 0 is a test for "begins with"; the rest of
  // the description is left free.
  EXPECT_EQ(read.Description().rfind(L"Arrow keys move the area.", 0), 0u) << "it says which keys edit it";
  EXPECT_TRUE(read.Focusable());
  canvas->SetDescribedArea({20, 90, 15, 85});
  EXPECT_EQ(read.Value(), L"from 20 % to 90 % across, from 15 % to 85 % down") << "read anew";
}

TEST_F(AccessibilityTest, TheBannerIsAnAlertNamedByWhatItSays) {
  auto banner = backend_->Get<StatusBannerElement>(kStatusBannerId);
  Read read(banner->Handle());
  ASSERT_TRUE(read.Found());
  EXPECT_EQ(read.Role(), ROLE_SYSTEM_ALERT);
  // The window exists before there is anything to say, so the object can be found early and the
  // reader is told by this flag to pass over it.
  EXPECT_TRUE(read.State() & STATE_SYSTEM_INVISIBLE) << "hidden until there is a message";
  banner->Show(ui::BannerMessage::TouchpadOff, "");
  EXPECT_EQ(read.Name(), BannerMessageText(ui::BannerMessage::TouchpadOff));
  EXPECT_FALSE(read.State() & STATE_SYSTEM_INVISIBLE);
}

TEST_F(AccessibilityTest, EachSliderShowsItsExplanationAboveAndItsEndLabelsUnderItsEnds) {
  auto palm = backend_->Get<SliderElement>(parity::kPalmRejectionSlider);
  HWND slider = palm->Handle(), page = GetParent(slider);
  // Window rectangles come in screen coordinates. Mapping both corners into the page gives boxes
  // that can be compared with each other wherever the window stands.
  auto box = [page](HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  auto text = [](HWND window) {
    // One character more than the length leaves room for the terminating null, and the resize then
    // cuts the string to what was copied.
    std::wstring t(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    t.resize(static_cast<size_t>(GetWindowTextW(window, t.data(), static_cast<int>(t.size()))));
    return t;
  };
  // The three texts of this slider have consecutive ids: the explanation, the label of the lowest
  // level and that of the highest.
  HWND explanation = GetDlgItem(page, ORVANE_COMPANION_BASE), lowest = GetDlgItem(page, ORVANE_COMPANION_BASE + 1),
       highest = GetDlgItem(page, ORVANE_COMPANION_BASE + 2);
  ASSERT_TRUE(explanation && lowest && highest);
  EXPECT_EQ(text(explanation), L"Ignores touches from a palm resting on the pad while you type.");
  EXPECT_EQ(text(lowest), L"Light");
  EXPECT_EQ(text(highest), L"Strong");
  for (HWND shown : {explanation, lowest, highest}) EXPECT_TRUE(IsWindowVisible(shown));
  const RECT track = box(slider);
  EXPECT_LE(box(explanation).bottom, track.top);
  EXPECT_EQ(box(lowest).top, track.bottom);
  EXPECT_EQ(box(lowest).left, track.left) << "the lowest level's end is the left";
  EXPECT_EQ(box(highest).right, track.right);

  // The labels are windows of their own, so hiding the slider does not hide them by itself; the
  // element has to do it.
  palm->SetVisibility(ui::Visibility::Collapsed);
  EXPECT_FALSE(IsWindowVisible(lowest)) << "they go with their slider";
}

// What an owner-drawn control paints for a draw-item state, pixel by pixel.
std::vector<DWORD> Drawn(HWND control, UINT state) {
  RECT box{};
  GetClientRect(control, &box);
  BITMAPINFO format{};
  // The negative height makes the bitmap run from the top row down. At 32 bits a pixel fills one
  // DWORD and rows need no padding, so the pixels can be read as one array of width times height.
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), box.right, -box.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto oldBitmap = SelectObject(dc, bitmap);
  auto oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  const UINT id = static_cast<UINT>(GetDlgCtrlID(control));
  DRAWITEMSTRUCT item{ODT_BUTTON, id, 0, ODA_DRAWENTIRE, state, control, dc, box, 0};
  // Drawing is asked of the parent with the same message the system sends for an owner-drawn
  // button, so the page's own paint code runs, only into this bitmap.
  SendMessageW(GetParent(control), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&item));
  // GDI may hold drawing calls back in a batch; they must be finished before the memory is read
  // directly.
  GdiFlush();
  const auto* pixels = static_cast<const DWORD*>(bits);
  // The pixel memory belongs to the bitmap, so it is copied before the bitmap is deleted.
  std::vector<DWORD> drawn(pixels, pixels + box.right * box.bottom);
  // The old objects go back in first, because a bitmap or font should not be left selected in a
  // context that is being taken down.
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return drawn;
}

// Until the keyboard is used the system hides access keys and focus
// rectangles; owner-drawn controls are told so in their draw-item state.
TEST_F(AccessibilityTest, OwnerDrawnControlsHideTheKeyboardCuesTheSystemHides) {
  HWND toggle = backend_->Get<ToggleSwitchElement>(parity::kSmartAreaToggle)->Handle();
  HWND link = backend_->Get<ButtonElement>(parity::kSystemSettingsButton)->Handle();
  // Each state is compared with a drawing made with no state flags. A focus cue must change some
  // pixel, and must change none once ODS_NOFOCUSRECT is added. ODS_NOACCEL must change the link,
  // since the plain drawing marks its access key.
  const struct {
    HWND control;
    UINT state;
    bool likePlain;  // looks as drawn with no state at all
    const char* what;
  } cases[] = {
      {toggle, ODS_FOCUS, false, "the switch shows its focus"},
      {toggle, ODS_FOCUS | ODS_NOFOCUSRECT, true, "the switch hides its focus while the system hides it"},
      {link, ODS_FOCUS, false, "the link shows its focus"},
      {link, ODS_FOCUS | ODS_NOFOCUSRECT, true, "the link hides its focus while the system hides it"},
      {link, ODS_NOACCEL, false, "the link hides its access key while the system hides it"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Drawn(c.control, c.state) == Drawn(c.control, 0), c.likePlain) << c.what;
  }
}

TEST_F(AccessibilityTest, ADimmedCaptionTakesTheSystemsGreyTextColour) {
  auto caption = backend_->Get<TextBlockElement>(kPalmCaptionId);
  HWND text = caption->Handle();
  auto colourAt = [text](double opacity, auto& element) {
    element->SetOpacity(opacity);
    HDC dc = CreateCompatibleDC(nullptr);
    // The parent answers this message by setting the text colour on the context it is given, so an
    // empty memory context is enough to learn the colour without painting anything.
    SendMessageW(GetParent(text), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(text));
    const COLORREF colour = GetTextColor(dc);
    DeleteDC(dc);
    return colour;
  };
  EXPECT_EQ(colourAt(0.4, caption), GetSysColor(COLOR_GRAYTEXT)) << "High Contrast chooses it to be read";
  EXPECT_EQ(colourAt(1.0, caption), GetSysColor(COLOR_WINDOWTEXT));
}

TEST(LinkColour, ALinkReadsAtFourAndAHalfToOneOnItsBackgroundWhateverTheThemeGives) {
  // Fixes the two ends of the scale before the ratio is relied on below: black on white gives 1.05
  // / 0.05 = 21, and a colour on itself gives 1.
  EXPECT_NEAR(ContrastRatio(RGB(0, 0, 0), RGB(255, 255, 255)), 21, 0.01);
  EXPECT_NEAR(ContrastRatio(RGB(90, 90, 90), RGB(90, 90, 90)), 1, 0.01);
  const struct {
    COLORREF link, background;
    bool kept;
  } cases[] = {
      {RGB(0x00, 0x66, 0xCC), RGB(0xFF, 0xFF, 0xFF), true},   // a readable theme colour stays
      {RGB(0xC0, 0xC0, 0xC0), RGB(0xFF, 0xFF, 0xFF), false},  // light grey on white
      {RGB(0x00, 0x00, 0x80), RGB(0x00, 0x00, 0x00), false},  // navy on a black high-contrast page
      {RGB(0xFF, 0xFF, 0x00), RGB(0x00, 0x00, 0x00), true},
  };
  // Two rules are checked together: the result reaches 4.5, and a colour that already did is
  // returned untouched. Light grey on white has a ratio of only about 1.8 and navy on black about
  // 1.3, so both must be replaced.
  for (const auto& c : cases) {
    const COLORREF shown = ReadableLinkColour(c.link, c.background);
    EXPECT_GE(ContrastRatio(shown, c.background), 4.5) << std::hex << c.link << " on " << c.background;
    EXPECT_EQ(shown == c.link, c.kept) << std::hex << c.link << " on " << c.background;
  }
}

}  // namespace
}  // namespace platform::win32
