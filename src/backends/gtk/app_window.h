#pragma once

#include <gtkmm/window.h>

#include <memory>

#include "platform/event.h"
#include "platform/ui/frame.h"
#include "platform/ui/window.h"

namespace platform::gtk {

// The pointer cursor over the whole window, by type. GTK's cursor is changed
// only when the type differs from the one shown.
class WindowCursor : public ui::CoreWindow {
 public:
  explicit WindowCursor(Gtk::Window& window) : window_(window) {}
  std::shared_ptr<ui::CoreCursor> PointerCursor() const override { return cursor_; }
  void SetPointerCursor(std::shared_ptr<ui::CoreCursor> cursor) override;

 private:
  Gtk::Window& window_;
  std::shared_ptr<ui::CoreCursor> cursor_ = std::make_shared<ui::CoreCursor>(ui::CoreCursorType::Arrow, 0);
};

// The application's window: shows a Frame's page (or an element) as the GTK
// window's child, on the GLib main loop's thread.
class AppWindow : public ui::Window {
 public:
  AppWindow(Gtk::Window& window, std::shared_ptr<Dispatcher> dispatcher);
  ~AppWindow() override;

  ObjectPtr Content() const override { return content_; }
  void SetContent(ObjectPtr content) override;
  void Activate() override;
  void ContentReady() override;
  std::shared_ptr<ui::CoreWindow> GetCoreWindow() const override { return cursor_; }
  std::shared_ptr<Dispatcher> GetDispatcher() const override { return dispatcher_; }
  bool IsShown() const override;

 private:
  void Show(const ObjectPtr& content);
  void OnActiveChanged();
  void Present();
  void KeepFocusVisible();
  void SayTitleSoon();

  Gtk::Window& window_;
  std::shared_ptr<Dispatcher> dispatcher_;
  std::shared_ptr<WindowCursor> cursor_;
  ObjectPtr content_;
  std::shared_ptr<ui::Frame> frame_;
  EventToken navigated_;
  sigc::connection activeChanged_;
  sigc::connection focusVisibleChanged_;
  sigc::connection titleAgain_;
  bool keyboardLast_ = false;
  bool lostFocus_ = false;
  bool presented_ = false;
  bool contentReady_ = false;
  sigc::connection firstShowing_;
};

}  // namespace platform::gtk
