#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ui/markup_loader.h"
#include "platform/ui/uri.h"

namespace platform::ui {

struct LaunchActivatedEventArgs {
  bool PrelaunchActivated = false;
  std::string Arguments;
};

struct SuspendingEventArgs {};

class Application;

// Creates the application object; Start keeps it for the life of the process.
using ApplicationInitializationCallback = std::function<std::shared_ptr<Application>()>;

// The application object: derived classes handle launch and suspension.
class Application : public Object {
 public:
  // Runs the application: the backend creates it through the callback,
  // launches it and returns when it ends.
  static void Start(const ApplicationInitializationCallback& callback);
  // The object the callback created; null before Start.
  static std::shared_ptr<Application> Current();

  // Loads a component's markup through the process's markup loader.
  static void LoadComponent(const ObjectPtr& component, const Uri& uri,
                            ComponentResourceLocation location = ComponentResourceLocation::Application);

  virtual void OnLaunched(const LaunchActivatedEventArgs& args);

  // Raised on the UI thread when the system suspends the application.
  Event<ObjectPtr, const SuspendingEventArgs&> Suspending;
};

// What a backend provides behind Application::Start: create the application
// with `create`, call its OnLaunched, run until the application ends.
class ApplicationBackend {
 public:
  virtual ~ApplicationBackend() = default;
  virtual void Run(const std::function<std::shared_ptr<Application>()>& create) = 0;
};

void SetApplicationBackend(std::shared_ptr<ApplicationBackend> backend);

}  // namespace platform::ui
