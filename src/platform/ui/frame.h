#pragma once

#include <cstdint>
#include <string>

#include "platform/event.h"
#include "platform/object.h"

namespace platform::ui {

// A type named by its full runtime class name ("Namespace.Class").
struct TypeName {
  std::string Name;
};

struct NavigationFailedEventArgs {
  TypeName SourcePageType;
  int32_t Exception = 0;  // the failure code of the page's creation
  std::string Reason;     // and its message
};

// Shows one page at a time; Navigate creates the page by its runtime class.
class Frame : public Object {
 public:
  // Activates the page type and makes it the Content. When the page cannot be
  // created, raises NavigationFailed and returns false (a handler may throw).
  // The parameter is handed on for the page; nothing here reads it.
  bool Navigate(const TypeName& pageType, ObjectPtr parameter = nullptr);

  const ObjectPtr& Content() const { return content_; }

  Event<ObjectPtr, const NavigationFailedEventArgs&> NavigationFailed;
  // Raised after Content changed, so a backend can show the new page.
  Event<> Navigated;

 private:
  ObjectPtr content_;
  ObjectPtr parameter_;
};

}  // namespace platform::ui
