#pragma once

#include <chrono>
#include <memory>

#include "platform/dispatcher.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ui/core_window.h"

namespace platform::ui {

// How long a window's first showing waits for its content at most: reading
// a touchpad takes milliseconds, and a window that comes this much later
// still comes at once to the eye.
inline constexpr std::chrono::milliseconds kFirstShowingWait{500};

// The application's window. Content is what it shows (a Frame, usually).
class Window : public Object {
 public:
  // The window of the UI thread; fails with kNullReference before the backend
  // has made one.
  static std::shared_ptr<Window> Current();

  virtual ObjectPtr Content() const = 0;
  virtual void SetContent(ObjectPtr content) = 0;
  // Shows the window and gives it the focus. Its first showing may wait a
  // moment for ContentReady, so that the first frame shows the content as it
  // will be rather than a page still filling in.
  virtual void Activate() = 0;
  // The content shows what it waited for at start (or why it cannot): a
  // first showing held back for it happens now.
  virtual void ContentReady() {}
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
