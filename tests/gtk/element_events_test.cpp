// The events and states the settings page relies on, checked once against
// every backend: the headless one the page's tests run on, and GTK under X
// (Win32 under Wine in the Windows build).
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "element_backends.h"
#include "platform/ui/window.h"
#include "smartarea/cursor.h"

namespace {
using namespace platform;
using parity::BackendUnderTest;

struct Headless {
  static std::unique_ptr<BackendUnderTest> Make() { return parity::MakeHeadlessBackend(); }
};
#ifdef _WIN32
struct Win32 {
  static std::unique_ptr<BackendUnderTest> Make() { return parity::MakeWin32Backend(); }
};
using Native = Win32;
constexpr const char* kNativeName = "Win32";
#else
struct Gtk {
  static std::unique_ptr<BackendUnderTest> Make() { return parity::MakeGtkBackend(); }
};
using Native = Gtk;
constexpr const char* kNativeName = "Gtk";
#endif

struct BackendName {
  template <class T>
  static std::string GetName(int) {
    // GoogleTest puts this into the suite's name, giving ElementEventsTest/Headless instead of an
    // index.
    return std::is_same_v<T, Headless> ? "Headless" : kNativeName;
  }
};

// Each test gets a fixture with a newly made backend, so subscriptions and values set in one test
// do not carry over to the next.
template <class Backend>
class ElementEventsTest : public ::testing::Test {
 protected:
  // Declared first because the members below are initialised from it, in declaration order; they
  // are also released before it is destroyed.
  std::unique_ptr<BackendUnderTest> backend = Backend::Make();

  std::shared_ptr<ui::Slider> slider = backend->Get<ui::Slider>(parity::kPalmRejectionSlider);
  std::shared_ptr<ui::ToggleSwitch> toggle = backend->Get<ui::ToggleSwitch>(parity::kSmartAreaToggle);
  std::shared_ptr<ui::Button> button = backend->Get<ui::Button>(parity::kSystemSettingsButton);
  std::shared_ptr<ui::UIElement> surface = backend->Get<ui::UIElement>(parity::kPointerSurface);
  std::shared_ptr<ui::UIElement> canvas = backend->Get<ui::UIElement>(parity::kSmartAreaCanvas);
};

using Backends = ::testing::Types<Headless, Native>;
TYPED_TEST_SUITE(ElementEventsTest, Backends, BackendName);

TYPED_TEST(ElementEventsTest, SliderRaisesValueChangedInsideSetValueOnlyWhenTheValueChanges) {
  auto& slider = *this->slider;
  std::vector<double> seen;
  slider.ValueChanged.Add([&] { seen.push_back(slider.Value()); });
  struct Step {
    double set;
    bool raises;
  };
  // The last two land beyond either backend's maximum, which then holds.
  constexpr Step kSteps[] = {{3, true}, {3, false}, {4, true}, {1e6, true}, {1e6, false}, {2e6, false}};
  for (auto [set, raises] : kSteps) {
    const auto before = seen.size();
    slider.SetValue(set);
    // Counting right after SetValue returns proves that the event is raised inside the call, not
    // queued for later. A mismatch ends the test before back() could read an empty vector.
    ASSERT_EQ(seen.size(), before + (raises ? 1 : 0)) << "set " << set;
    if (raises) {
      EXPECT_EQ(seen.back(), slider.Value()) << "the handler sees the new value, set " << set;
    }
    // Values within the range must come back exactly; 1e6 comes back as the maximum, which is not
    // spelled out here.
    if (set < 1e6) {
      EXPECT_EQ(slider.Value(), set);
    }
  }
  EXPECT_LT(slider.Value(), 1e6);
}

TYPED_TEST(ElementEventsTest, ToggleRaisesToggledInsideSetIsOnOnlyWhenTheStateChanges) {
  auto& toggle = *this->toggle;
  // The step table relies on the off state: its first entry sets false and expects no event.
  ASSERT_FALSE(toggle.IsOn());
  std::vector<bool> seen;
  toggle.Toggled.Add([&] { seen.push_back(toggle.IsOn()); });
  struct Step {
    bool set;
    bool raises;
  };
  constexpr Step kSteps[] = {{false, false}, {true, true}, {true, false}, {false, true}};
  for (auto [set, raises] : kSteps) {
    const auto before = seen.size();
    toggle.SetIsOn(set);
    ASSERT_EQ(seen.size(), before + (raises ? 1 : 0)) << "set " << set;
    if (raises) {
      EXPECT_EQ(seen.back(), set);
    }
    EXPECT_EQ(toggle.IsOn(), set);
  }
}

TYPED_TEST(ElementEventsTest, UserInputReachesOnlyEnabledAndShownControls) {
  auto& backend = *this->backend;
  int clicks = 0, toggles = 0, slides = 0;
  this->button->Click.Add([&] { ++clicks; });
  this->toggle->Toggled.Add([&] { ++toggles; });
  this->slider->ValueChanged.Add([&] { ++slides; });
  struct Case {
    bool enabled;
    ui::Visibility visibility;
    bool reaches;
  };
  // The case that reaches the controls comes last because it turns the toggle on and moves the
  // slider. The two before it must leave the toggle off, so IsOn can simply be compared with
  // reaches.
  constexpr Case kCases[] = {{false, ui::Visibility::Visible, false},
                             {true, ui::Visibility::Collapsed, false},
                             {true, ui::Visibility::Visible, true}};
  for (auto [enabled, visibility, reaches] : kCases) {
    for (ui::Control* control : std::initializer_list<ui::Control*>{this->button.get(), this->toggle.get()}) {
      control->SetIsEnabled(enabled);
      control->SetVisibility(visibility);
    }
    this->slider->SetIsEnabled(enabled);
    const double slid = this->slider->Value();
    // Cleared after the states are set, so that only events from the user input below are counted.
    clicks = toggles = slides = 0;

    backend.UserClick(*this->button);
    backend.UserClick(*this->toggle);
    // The slider itself is never collapsed, so in the collapsed case it is enabled and shown and
    // would take the input.
    if (visibility == ui::Visibility::Visible) backend.UserSlideToMaximum(*this->slider);

    const auto which =
        "enabled " + std::to_string(enabled) + ", shown " + std::to_string(visibility == ui::Visibility::Visible);
    EXPECT_EQ(clicks, reaches ? 1 : 0) << which;
    EXPECT_EQ(toggles, reaches ? 1 : 0) << which;
    EXPECT_EQ(this->toggle->IsOn(), reaches) << which;
    if (visibility == ui::Visibility::Visible) {
      // How many ValueChanged events one slide causes is left open, so only their presence is
      // checked, while a click must count exactly once.
      EXPECT_EQ(slides > 0, reaches) << which;
      EXPECT_EQ(this->slider->Value() > slid, reaches) << which;
    }
  }
}

TYPED_TEST(ElementEventsTest, PointerEventsCarryPositionsRelativeToTheElementAsked) {
  auto& backend = *this->backend;
  struct Seen {
    const char* event;
    ui::Point onCanvas, onSurface;
  };
  std::vector<Seen> seen;
  // Builds one handler per event name. The name is captured by value since the returned lambda
  // outlives this call; the pointer stays valid because the names are string literals.
  auto record = [&](const char* event) {
    return [&seen, event, this](const ui::PointerRoutedEventArgs& args) {
      seen.push_back({event, args.GetCurrentPoint(*this->canvas), args.GetCurrentPoint(*this->surface)});
    };
  };
  // The subscriptions the page makes.
  this->surface->PointerPressed.Add(record("pressed"));
  this->canvas->PointerMoved.Add(record("moved"));
  this->surface->PointerReleased.Add(record("released"));

  // Press and release repeat the position of the move before them, so they must add no move of
  // their own: three moves, one press and one release make the five expected entries.
  backend.PointerMove({40, 30});
  backend.PointerPress({40, 30});
  backend.PointerMove({120, 90});
  backend.PointerMove({201, 107});
  backend.PointerRelease({201, 107});

  const Seen expected[] = {{"moved", {40, 30}, {}},
                           {"pressed", {40, 30}, {}},
                           {"moved", {120, 90}, {}},
                           {"moved", {201, 107}, {}},
                           {"released", {201, 107}, {}}};
  // Has to stop the test on a mismatch, since seen[0] and the loop over both arrays rely on this
  // size.
  ASSERT_EQ(seen.size(), std::size(expected));
  // A window system may carry positions through single-precision transforms.
  constexpr float kSubPixel = 0.01f;
  // Where the canvas starts within the surface, taken from the first event so that no layout
  // numbers are written down. If canvas {40, 30} were surface {52, 50}, the offset would be {12,
  // 20} and the move to {120, 90} would have to read {132, 110} on the surface. The second points
  // in expected stay empty for this reason.
  const ui::Point canvasInSurface{seen[0].onSurface.x - seen[0].onCanvas.x, seen[0].onSurface.y - seen[0].onCanvas.y};
  EXPECT_GE(canvasInSurface.x, 0);
  EXPECT_GE(canvasInSurface.y, 0);
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_STREQ(seen[i].event, expected[i].event) << i;
    EXPECT_NEAR(seen[i].onCanvas.x, expected[i].onCanvas.x, kSubPixel) << i;
    EXPECT_NEAR(seen[i].onCanvas.y, expected[i].onCanvas.y, kSubPixel) << i;
    EXPECT_NEAR(seen[i].onSurface.x, expected[i].onCanvas.x + canvasInSurface.x, kSubPixel) << i;
    EXPECT_NEAR(seen[i].onSurface.y, expected[i].onCanvas.y + canvasInSurface.y, kSubPixel) << i;
  }
}

TYPED_TEST(ElementEventsTest, RemovingASubscriptionStopsItsDeliveryAndNoOther) {
  auto& backend = *this->backend;
  int removedCalls = 0, keptCalls = 0;
  // The removed handler is added before the kept one on the same event, so removal by token must
  // not disturb a later subscription. The auto&&... parameters let one lambda fit events with and
  // without arguments.
  auto subscribe = [&](auto& event) {
    const auto token = event.Add([&](auto&&...) { ++removedCalls; });
    event.Add([&](auto&&...) { ++keptCalls; });
    event.Remove(token);
  };
  subscribe(this->slider->ValueChanged);
  subscribe(this->toggle->Toggled);
  subscribe(this->button->Click);
  subscribe(this->surface->PointerPressed);
  subscribe(this->canvas->PointerMoved);
  subscribe(this->surface->PointerReleased);

  this->slider->SetValue(5);
  this->toggle->SetIsOn(true);
  backend.UserClick(*this->button);
  backend.PointerMove({60, 60});
  backend.PointerPress({60, 60});
  backend.PointerRelease({60, 60});

  EXPECT_EQ(removedCalls, 0);
  // Slider, toggle, click, move, press and release count once each; a second move at the press
  // would make it seven.
  EXPECT_EQ(keptCalls, 6);
}

TYPED_TEST(ElementEventsTest, OpacityVisibilityAndEnabledReadBackAsSet) {
  auto& backend = *this->backend;
  auto reset = backend.template Get<ui::Button>(parity::kResetDefaultsButton);
  for (ui::UIElement* element :
       std::initializer_list<ui::UIElement*>{reset.get(), this->slider.get(), this->canvas.get()}) {
    for (double opacity : {0.4, 1.0, 0.0, 0.75}) {
      element->SetOpacity(opacity);
      // Compared exactly, so a backend has to return the double it was given, even 0.4, which a
      // float would round.
      EXPECT_EQ(element->Opacity(), opacity);
    }
    for (auto visibility : {ui::Visibility::Collapsed, ui::Visibility::Visible}) {
      element->SetVisibility(visibility);
      EXPECT_EQ(element->GetVisibility(), visibility);
      EXPECT_EQ(backend.TakesSpace(*element), visibility == ui::Visibility::Visible);
    }
  }
  for (ui::Control* control :
       std::initializer_list<ui::Control*>{reset.get(), this->slider.get(), this->toggle.get()}) {
    // The repeated false checks that setting the same state again does not flip it.
    for (bool enabled : {false, false, true}) {
      control->SetIsEnabled(enabled);
      EXPECT_EQ(control->IsEnabled(), enabled);
    }
  }
}

TYPED_TEST(ElementEventsTest, TheWindowCursorChangesOnlyWhenTheZoneNeedsAnotherOne) {
  using OrvaneTouchpad::HitZone;
  auto& backend = *this->backend;
  struct Step {
    HitZone zone;
    ui::CoreCursorType shown;
    bool changes;
  };
  // Each step is judged against the cursor the one before it left, so the order matters. The first
  // None expects the arrow to be in place from the start, and going from LeftEdge to RightEdge
  // changes the zone but not the cursor.
  constexpr Step kSteps[] = {
      {HitZone::None, ui::CoreCursorType::Arrow, false},
      {HitZone::Move, ui::CoreCursorType::Hand, true},
      {HitZone::Move, ui::CoreCursorType::Hand, false},
      {HitZone::LeftEdge, ui::CoreCursorType::SizeWestEast, true},
      {HitZone::RightEdge, ui::CoreCursorType::SizeWestEast, false},
      {HitZone::TopEdge, ui::CoreCursorType::SizeNorthSouth, true},
      {HitZone::None, ui::CoreCursorType::Arrow, true},
  };
  for (auto [zone, shown, changes] : kSteps) {
    const int before = backend.CursorChanges();
    OrvaneTouchpad::UpdatePointerCursor(zone);
    EXPECT_EQ(backend.CursorChanges(), before + (changes ? 1 : 0)) << static_cast<int>(zone);
    EXPECT_EQ(backend.Core().PointerCursor()->Type(), shown) << static_cast<int>(zone);
  }
}

}  // namespace
