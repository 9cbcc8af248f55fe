#include "app/app.h"

#include "page/main_page.h"
#include "platform/failure.h"
#include "platform/ui/window.h"

namespace OrvaneTouchpad {

using namespace platform::ui;

namespace {
void ShowMainPage(Frame& frame, const LaunchActivatedEventArgs& e) {
  if (frame.Content()) return;
  frame.Navigate(TypeName{MainPage::kRuntimeClassName}, platform::Box(e.Arguments));
}
}  // namespace

App::App() {
  // The event belongs to this object, so the handler cannot outlive it.
  Suspending.Add([this](platform::ObjectPtr sender, const SuspendingEventArgs& e) { OnSuspending(sender, e); });
}

void App::OnLaunched(const LaunchActivatedEventArgs& e) {
  auto window = Window::Current();
  if (auto frame = std::dynamic_pointer_cast<Frame>(window->Content())) {
    if (e.PrelaunchActivated) return;
    ShowMainPage(*frame, e);
    window->Activate();
    return;
  }
  auto frame = std::make_shared<Frame>();
  frame->NavigationFailed.Add(&App::OnNavigationFailed);
  if (e.PrelaunchActivated) return;
  ShowMainPage(*frame, e);
  window->SetContent(frame);
  window->Activate();
}

void App::OnSuspending(const platform::ObjectPtr&, const SuspendingEventArgs&) {}

void App::OnNavigationFailed(const platform::ObjectPtr&, const NavigationFailedEventArgs& e) {
  // The reason goes with it: the user of a page that cannot start reads it.
  throw platform::FailureException(platform::failure::kGeneric,
                                   "Failed to load Page " + e.SourcePageType.Name + ": " + e.Reason);
}

}  // namespace OrvaneTouchpad
