#pragma once

#include <memory>

#include "platform/dispatcher.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ui/core_window.h"

namespace platform::ui {

// The application's window. Content is what it shows (a Frame, usually).
class Window : public Object {
 public:
  // The window of the UI thread; fails with kNullReference before the backend
  // has made one.
  static std::shared_ptr<Window> Current();

  virtual ObjectPtr Content() const = 0;
  virtual void SetContent(ObjectPtr content) = 0;
  // Shows the window and gives it the focus.
  virtual void Activate() = 0;
  virtual std::shared_ptr<CoreWindow> GetCoreWindow() const = 0;
  // The UI thread's dispatcher.
  virtual std::shared_ptr<Dispatcher> GetDispatcher() const = 0;
  // Whether the user can see the window: shown, and not minimised.
  virtual bool IsShown() const = 0;

  // Raised on the UI thread when the window becomes the active window again
  // after another window had the focus; never for its first activation.
  Event<> Reactivated;
};

void SetCurrentWindow(std::shared_ptr<Window> window);

}  // namespace platform::ui
