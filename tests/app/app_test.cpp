/*
 * Launches the app in a headless UI and checks what ends up in the window, then activates the
 * classes by name and through the exported entry points. Launch tests share global state: the
 * settings, the current page and the application backend, which the fixture resets around each
 * test. Activation tests set up their own UI.
 */
#include "app/app.h"

#include <gtest/gtest.h>

#include "app/activation_factories.h"
#include "app/main.h"
#include "device/touchpad_settings.h"
#include "page/main_page.h"
#include "platform/activation.h"
#include "platform/failure.h"
#include "testing/headless/ui/application.h"
#include "testing/headless/ui/headless_ui.h"

namespace OrvaneTouchpad {
namespace {

using platform::ui::Frame;
using platform::ui::LaunchActivatedEventArgs;

class Launch : public ::testing::Test {
 protected:
  // Runs after ui and app have been built, as members are initialised before the constructor body.
  Launch() {
    TouchpadSettings = {};
    RegisterActivationFactories();
  }
  // The current page is a static that would otherwise keep the page alive beyond ui, since this
  // body runs before the members are destroyed.
  ~Launch() override {
    MainPage::CurrentPage = nullptr;
    platform::ui::SetApplicationBackend(nullptr);
  }
  // Null both for an empty window and for content that is not a Frame.
  std::shared_ptr<Frame> WindowFrame() const { return std::dynamic_pointer_cast<Frame>(ui.window->Content()); }

  // Declared before app, so it exists when App is constructed and is still there when app goes.
  platform::headless::HeadlessUi ui;
  std::shared_ptr<App> app = std::make_shared<App>();
};

TEST_F(Launch, AFirstLaunchShowsTheSettingsPageInANewFrame) {
  app->OnLaunched({.PrelaunchActivated = false, .Arguments = "ignored"});
  auto frame = WindowFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->Content(), MainPage::CurrentPage);
  EXPECT_EQ(ui.window->ActivationCount(), 1);
  EXPECT_EQ(ui.watchers->Watchers().size(), 1u);
}

TEST_F(Launch, APrelaunchCreatesNoPageAndShowsNothing) {
  app->OnLaunched({.PrelaunchActivated = true, .Arguments = ""});
  EXPECT_FALSE(ui.window->Content());
  EXPECT_EQ(ui.window->ActivationCount(), 0);
  EXPECT_FALSE(MainPage::CurrentPage);
  EXPECT_TRUE(ui.watchers->Watchers().empty());
}

TEST_F(Launch, ASecondLaunchOnlyActivatesTheWindow) {
  app->OnLaunched({});
  auto page = MainPage::CurrentPage;
  app->OnLaunched({});
  // The prelaunch adds no activation: three launches leave the count at 2.
  app->OnLaunched({.PrelaunchActivated = true, .Arguments = ""});
  EXPECT_EQ(WindowFrame()->Content(), page);
  EXPECT_EQ(MainPage::CurrentPage, page);
  EXPECT_EQ(ui.window->ActivationCount(), 2);
  EXPECT_EQ(ui.watchers->Watchers().size(), 1u);
}

TEST_F(Launch, AnEmptyFrameInTheWindowGetsThePage) {
  // Unlike a first launch there is a frame already, but it holds no page.
  ui.window->SetContent(std::make_shared<Frame>());
  app->OnLaunched({});
  EXPECT_TRUE(WindowFrame()->Content());
  EXPECT_EQ(ui.window->ActivationCount(), 1);
}

TEST_F(Launch, ANavigationFailureEndsTheApplicationWithThePageNameAndWhy) {
  platform::ui::SetMarkupLoader(nullptr);  // the page cannot be built
  try {
    app->OnLaunched({});
    FAIL() << "the launch went on";
  } catch (const platform::FailureException& failure) {
    const std::string what = failure.what();
    // rfind from position 0 can match just there, so this tests for a prefix.
    EXPECT_EQ(what.rfind("Failed to load Page OrvaneTouchpad.MainPage: ", 0), 0u) << what;
    EXPECT_NE(what.find("no markup loader"), std::string::npos) << what;
    EXPECT_EQ(failure.Code(), platform::failure::kGeneric);
  }
}

TEST_F(Launch, SuspendingChangesNothing) {
  app->OnLaunched({});
  // A copy, so it keeps the values from before the suspend.
  auto before = TouchpadSettings.Current;
  platform::headless::Suspend(*app);
  EXPECT_EQ(TouchpadSettings.Current, before);
  EXPECT_TRUE(WindowFrame()->Content());
}

TEST_F(Launch, MainStartsTheApplicationAndLaunchesIt) {
  // The fixture's destructor takes this backend out again.
  platform::ui::SetApplicationBackend(std::make_shared<platform::headless::HeadlessApplicationBackend>());
  EXPECT_EQ(Main({"orvane-touchpad"}), 0);
  EXPECT_TRUE(std::dynamic_pointer_cast<App>(platform::ui::Application::Current()));
  EXPECT_TRUE(WindowFrame());
}

TEST(Activation, ClassesAreActivatedByTheirFullRuntimeClassName) {
  platform::headless::HeadlessUi ui;
  RegisterActivationFactories();
  EXPECT_EQ(platform::ActivateInstance("OrvaneTouchpad.App")->RuntimeClassName(), "OrvaneTouchpad.App");
  EXPECT_EQ(platform::ActivateInstance("OrvaneTouchpad.MainPage")->RuntimeClassName(), "OrvaneTouchpad.MainPage");
  EXPECT_EQ(platform::ActivateInstance("OrvaneTouchpad.DeviceSelectorChoices")->RuntimeClassName(),
            "OrvaneTouchpad.DeviceSelectorChoices");
  // The namespace is part of the name: the short form is not registered.
  EXPECT_THROW(platform::ActivateInstance("MainPage"), platform::FailureException);
  MainPage::CurrentPage = nullptr;
}

TEST(Activation, TheExportedEntryPointsHandOutTheFactories) {
  platform::headless::HeadlessUi ui;
  const platform::ActivationFactory* factory = nullptr;
  EXPECT_EQ(DllGetActivationFactory("OrvaneTouchpad.App", &factory), 0);
  ASSERT_TRUE(factory);
  // 0 means the module may unload: holding the factory does not count, a live object does.
  EXPECT_EQ(DllCanUnloadNow(), 0);
  auto app = (*factory)();
  EXPECT_EQ(app->RuntimeClassName(), "OrvaneTouchpad.App");
  EXPECT_EQ(DllCanUnloadNow(), 1);
  app.reset();
  EXPECT_EQ(DllCanUnloadNow(), 0);

  EXPECT_EQ(DllGetActivationFactory("OrvaneTouchpad.Nothing", &factory), platform::failure::kClassNotRegistered);
  // A failed lookup also clears the pointer left by the earlier success.
  EXPECT_EQ(factory, nullptr);
  EXPECT_EQ(DllGetActivationFactory(nullptr, &factory), platform::failure::kNullReference);
  EXPECT_EQ(DllGetActivationFactory("OrvaneTouchpad.App", nullptr), platform::failure::kNullReference);
}

}  // namespace
}  // namespace OrvaneTouchpad
