#pragma once

#include <memory>

#include "platform/dispatcher.h"
#include "platform/object.h"
#include "platform/ui/elements.h"

namespace platform::ui {

// A page of content shown in a Frame. Created on the UI thread; it keeps that
// thread's dispatcher so work from other threads can be queued back to it.
class Page : public Object {
 public:
  // Takes the dispatcher of Window::Current().
  Page();

  Dispatcher& GetDispatcher() const { return *dispatcher_; }

  // The page's root element; the markup loader sets it.
  const std::shared_ptr<UIElement>& Content() const { return content_; }
  void SetContent(std::shared_ptr<UIElement> content) { content_ = std::move(content); }

 private:
  std::shared_ptr<Dispatcher> dispatcher_;
  std::shared_ptr<UIElement> content_;
};

}  // namespace platform::ui
