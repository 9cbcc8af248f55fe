#pragma once

#include <memory>

#include "platform/object.h"
#include "platform/ui/uri.h"

namespace platform::ui {

enum class ComponentResourceLocation { Application, Nested };

// Builds the elements a markup describes for a component. Before it returns it
// calls the component's IComponentConnector::Connect once per named element
// and, for a Page, sets the page's Content to the markup's root element.
// Fails with kInvalidCast when the component is no IComponentConnector and
// kOutOfBounds for markup it does not know.
class MarkupLoader {
 public:
  virtual ~MarkupLoader() = default;
  virtual void LoadComponent(const ObjectPtr& component, const Uri& uri) = 0;
};

// The process's loader; set once at start-up (tests swap it per fixture).
void SetMarkupLoader(std::shared_ptr<MarkupLoader> loader);

}  // namespace platform::ui
