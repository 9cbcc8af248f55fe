#pragma once

#include <memory>

#include "platform/ui/window.h"
#include "testing/headless/manual_dispatcher.h"

namespace platform::headless {

// Keeps the pointer cursor a test reads; counts how often code replaced it.
class HeadlessCoreWindow : public ui::CoreWindow {
 public:
  std::shared_ptr<ui::CoreCursor> PointerCursor() const override { return cursor_; }
  void SetPointerCursor(std::shared_ptr<ui::CoreCursor> cursor) override;
  int CursorSetCount() const { return cursorSets_; }

 private:
  std::shared_ptr<ui::CoreCursor> cursor_ = std::make_shared<ui::CoreCursor>(ui::CoreCursorType::Arrow, 0);
  int cursorSets_ = 0;
};

// A window without a screen, on the UI thread of a ManualDispatcher.
class HeadlessWindow : public ui::Window {
 public:
  explicit HeadlessWindow(std::shared_ptr<ManualDispatcher> dispatcher) : dispatcher_(std::move(dispatcher)) {}

  ObjectPtr Content() const override { return content_; }
  void SetContent(ObjectPtr content) override { content_ = std::move(content); }
  void Activate() override { ++activations_; }
  void ContentReady() override { ++contentReadies_; }
  std::shared_ptr<ui::CoreWindow> GetCoreWindow() const override { return coreWindow_; }
  std::shared_ptr<Dispatcher> GetDispatcher() const override { return dispatcher_; }
  bool IsShown() const override { return shown_; }
  // The user minimises the window (false) or brings it back (true).
  void ReportShown(bool shown) { shown_ = shown; }

  int ActivationCount() const { return activations_; }
  int ContentReadyCount() const { return contentReadies_; }
  // The user comes back to the window from another one.
  void ReportReactivated() { Reactivated.Raise(); }
  const std::shared_ptr<HeadlessCoreWindow>& Core() const { return coreWindow_; }

 private:
  std::shared_ptr<ManualDispatcher> dispatcher_;
  std::shared_ptr<HeadlessCoreWindow> coreWindow_ = std::make_shared<HeadlessCoreWindow>();
  ObjectPtr content_;
  int activations_ = 0;
  int contentReadies_ = 0;
  bool shown_ = true;
};

}  // namespace platform::headless
