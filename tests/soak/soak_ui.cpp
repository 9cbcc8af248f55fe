/*
 * Puts a window, a markup loader and a launcher in place for the settings page and takes them out
 * again when the object goes. The window hands out the dispatcher it was given, so work the page
 * posts through it runs wherever that dispatcher runs it. The destructor passes null whatever is
 * installed by then, so two of these objects should not overlap.
 */
#include "soak_ui.h"

#include "platform/ui/launcher.h"
#include "platform/ui/markup_loader.h"
#include "platform/ui/window.h"
#include "testing/headless/ui/headless_ui.h"
#include "testing/headless/ui/main_page_markup.h"
#include "testing/headless/ui/window.h"

namespace soak {
namespace {
// The headless window is tied to a pumped dispatcher; this one runs on a loop.
class SoakWindow : public platform::ui::Window {
 public:
  explicit SoakWindow(std::shared_ptr<platform::Dispatcher> dispatcher) : dispatcher_(std::move(dispatcher)) {}
  platform::ObjectPtr Content() const override { return content_; }
  void SetContent(platform::ObjectPtr content) override { content_ = std::move(content); }
  void Activate() override {}
  std::shared_ptr<platform::ui::CoreWindow> GetCoreWindow() const override { return coreWindow_; }
  std::shared_ptr<platform::Dispatcher> GetDispatcher() const override { return dispatcher_; }
  // Fixed at true because Activate does nothing here, so no later call would change it.
  bool IsShown() const override { return true; }

 private:
  std::shared_ptr<platform::Dispatcher> dispatcher_;
  std::shared_ptr<platform::headless::HeadlessCoreWindow> coreWindow_ =
      std::make_shared<platform::headless::HeadlessCoreWindow>();
  platform::ObjectPtr content_;
};
}  // namespace

SoakUi::SoakUi(std::shared_ptr<platform::Dispatcher> dispatcher) {
  platform::ui::SetCurrentWindow(std::make_shared<SoakWindow>(std::move(dispatcher)));
  // The journal and launcher members are initialised before this body runs, so they can be shared
  // here while the owner keeps its own access to them.
  platform::ui::SetMarkupLoader(std::make_shared<platform::headless::MainPageMarkup>(journal));
  platform::ui::SetLauncherBackend(launcher);
  platform::headless::HeadlessUi::SetLayoutDirection("LTR");
}

SoakUi::~SoakUi() {
  platform::ui::SetCurrentWindow(nullptr);
  platform::ui::SetMarkupLoader(nullptr);
  platform::ui::SetLauncherBackend(nullptr);
}

}  // namespace soak
