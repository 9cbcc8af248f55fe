/*
 * Drives the page without a display: the backend loads the markup into a recording page, keeps the
 * connected elements and turns the user's actions into headless input calls. The page has to be
 * loaded first, because the pointer input is built from two of its elements.
 */
#include <limits>

#include "element_backends.h"
#include "platform/ui/component_connector.h"
#include "platform/ui/page.h"
#include "testing/headless/ui/headless_ui.h"
#include "testing/headless/ui/pointer_input.h"
#include "testing/headless/ui/user_input.h"

namespace parity {
using namespace platform;
namespace {
constexpr const char* kPageUri = "ms-appx:///MainPage.xaml";

}  // namespace

std::map<int32_t, ObjectPtr> LoadPage(ui::MarkupLoader& loader, std::shared_ptr<RecordingPage> page) {
  loader.LoadComponent(page, ui::Uri(kPageUri));
  return page->connected;
}

namespace {

class HeadlessBackend : public BackendUnderTest {
 public:
  HeadlessBackend() {
    elements = LoadPage(*ui_.markup, std::make_shared<RecordingPage>());
    pointer_ = std::make_unique<headless::PointerInput>(Get<ui::UIElement>(kPointerSurface),
                                                        Get<ui::UIElement>(kSmartAreaCanvas));
  }

  ui::CoreWindow& Core() override { return *ui_.window->Core(); }
  int CursorChanges() const override { return ui_.window->Core()->CursorSetCount(); }
  // Goes by the element's own visibility alone; its size and its parents are not asked.
  bool TakesSpace(const ui::UIElement& element) override { return element.GetVisibility() == ui::Visibility::Visible; }

  // A control that is neither a button nor a toggle switch is passed over without an error.
  void UserClick(ui::Control& control) override {
    if (auto* button = dynamic_cast<ui::Button*>(&control)) headless::UserClick(*button);
    if (auto* toggle = dynamic_cast<ui::ToggleSwitch*>(&control)) headless::UserToggle(*toggle);
  }
  void UserSlideToMaximum(ui::Slider& slider) override {
    // The slider's maximum is not read; reaching it rests on this huge target being held to the
    // slider's range.
    headless::UserDrag(slider, std::numeric_limits<double>::max());
  }

  void PointerPress(ui::Point at) override { pointer_->Press(at.x, at.y); }
  void PointerMove(ui::Point to) override { pointer_->Move(to.x, to.y); }
  void PointerRelease(ui::Point at) override { pointer_->Release(at.x, at.y); }

 private:
  // Declared before pointer_, so it is destroyed after it.
  headless::HeadlessUi ui_;
  std::unique_ptr<headless::PointerInput> pointer_;
};
}  // namespace

std::unique_ptr<BackendUnderTest> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace parity
