// What a screen reader reads of the real Win32 page through MSAA, asked the
// way a reader asks: AccessibleObjectFromWindow on a control's window.
#include <gtest/gtest.h>

#include <memory>
#include <string>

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

constexpr int32_t kStatusBannerId = 20;

void Pump() { PumpMessages(); }

// One control's object and what it says.
class Read {
 public:
  explicit Read(HWND window) {
    AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                               reinterpret_cast<void**>(&object_));
  }
  ~Read() {
    if (object_) object_->Release();
  }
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

 private:
  static VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    V_VT(&self) = VT_I4;
    V_I4(&self) = CHILDID_SELF;
    return self;
  }
  long Number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) const {
    VARIANT out;
    VariantInit(&out);
    if (FAILED((object_->*get)(Self(), &out)) || V_VT(&out) != VT_I4) return -1;
    return V_I4(&out);
  }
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
  toggle->Toggled.Add([&] { ++toggles; });
  EXPECT_EQ(read.DoDefaultAction(), S_OK);
  Pump();
  EXPECT_EQ(toggles, 1);
  EXPECT_FALSE(read.State() & STATE_SYSTEM_CHECKED);
  toggle->SetIsEnabled(false);
  EXPECT_TRUE(read.State() & STATE_SYSTEM_UNAVAILABLE);
}

TEST_F(AccessibilityTest, ASliderIsNamedByItsCaptionAndReadsItsLevel) {
  auto palm = backend_->Get<SliderElement>(parity::kPalmRejectionSlider);
  Read read(palm->Handle());
  ASSERT_TRUE(read.Found());
  EXPECT_EQ(read.Role(), ROLE_SYSTEM_SLIDER);
  EXPECT_EQ(read.Name(), L"Palm rejection");
  palm->SetValue(3);
  EXPECT_EQ(read.Value(), L"Level 3 of 5");
  palm->SetValue(5);
  EXPECT_EQ(read.Value(), L"Level 5 of 5, strongest");
}

TEST_F(AccessibilityTest, ThePictureIsAGraphicWhoseValueSaysWhichAreaItShows) {
  auto canvas = backend_->Get<CanvasElement>(parity::kSmartAreaCanvas);
  canvas->SetDescribedArea({15, 85, 15, 85});
  Read read(canvas->Handle());
  ASSERT_TRUE(read.Found());
  EXPECT_EQ(read.Role(), ROLE_SYSTEM_GRAPHIC);
  EXPECT_EQ(read.Name(), L"SmartArea on the pad");
  EXPECT_EQ(read.Value(), L"from 15 % to 85 % across, from 15 % to 85 % down");
  EXPECT_EQ(read.Description(), read.Value());
  canvas->SetDescribedArea({20, 90, 15, 85});
  EXPECT_EQ(read.Value(), L"from 20 % to 90 % across, from 15 % to 85 % down") << "read anew";
}

TEST_F(AccessibilityTest, TheBannerIsAnAlertNamedByWhatItSays) {
  auto banner = backend_->Get<StatusBannerElement>(kStatusBannerId);
  Read read(banner->Handle());
  ASSERT_TRUE(read.Found());
  EXPECT_EQ(read.Role(), ROLE_SYSTEM_ALERT);
  EXPECT_TRUE(read.State() & STATE_SYSTEM_INVISIBLE) << "hidden until there is a message";
  banner->Show(ui::BannerMessage::TouchpadOff, "");
  EXPECT_EQ(read.Name(), BannerMessageText(ui::BannerMessage::TouchpadOff));
  EXPECT_FALSE(read.State() & STATE_SYSTEM_INVISIBLE);
}

TEST_F(AccessibilityTest, EachSliderShowsItsExplanationAboveAndItsEndLabelsUnderItsEnds) {
  auto palm = backend_->Get<SliderElement>(parity::kPalmRejectionSlider);
  HWND slider = palm->Handle(), page = GetParent(slider);
  auto box = [page](HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  auto text = [](HWND window) {
    std::wstring t(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    t.resize(static_cast<size_t>(GetWindowTextW(window, t.data(), static_cast<int>(t.size()))));
    return t;
  };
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

  palm->SetVisibility(ui::Visibility::Collapsed);
  EXPECT_FALSE(IsWindowVisible(lowest)) << "they go with their slider";
}

TEST(LinkColour, ALinkReadsAtFourAndAHalfToOneOnItsBackgroundWhateverTheThemeGives) {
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
  for (const auto& c : cases) {
    const COLORREF shown = ReadableLinkColour(c.link, c.background);
    EXPECT_GE(ContrastRatio(shown, c.background), 4.5) << std::hex << c.link << " on " << c.background;
    EXPECT_EQ(shown == c.link, c.kept) << std::hex << c.link << " on " << c.background;
  }
}

}  // namespace
}  // namespace platform::win32
