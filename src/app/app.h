#pragma once

#include <memory>

#include "platform/object.h"
#include "platform/ui/application.h"
#include "platform/ui/frame.h"

namespace OrvaneTouchpad {

// The application object: shows the settings page in the window's frame.
class App : public platform::ui::Application {
 public:
  static constexpr const char* kRuntimeClassName = "OrvaneTouchpad.App";

  App();

  std::string RuntimeClassName() const override { return kRuntimeClassName; }

  void OnLaunched(const platform::ui::LaunchActivatedEventArgs& e) override;
  // Nothing is kept between runs, so there is nothing to save.
  void OnSuspending(const platform::ObjectPtr& sender, const platform::ui::SuspendingEventArgs& e);
  // A page that cannot be shown leaves the application nothing to do.
  [[noreturn]] static void OnNavigationFailed(const platform::ObjectPtr& sender,
                                              const platform::ui::NavigationFailedEventArgs& e);
};

}  // namespace OrvaneTouchpad
