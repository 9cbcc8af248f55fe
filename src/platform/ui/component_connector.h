#pragma once

#include <cstdint>
#include <memory>

#include "platform/object.h"

namespace platform::ui {

// Implemented by a component whose markup names elements: the markup loader
// announces each named element under its connection id.
class IComponentConnector {
 public:
  virtual ~IComponentConnector() = default;
  virtual void Connect(int32_t connectionId, ObjectPtr target) = 0;
};

// Asked for the connector of compiled bindings; null when there are none.
class IComponentConnector2 {
 public:
  virtual ~IComponentConnector2() = default;
  virtual std::shared_ptr<IComponentConnector> GetBindingConnector(int32_t connectionId, ObjectPtr target) = 0;
};

}  // namespace platform::ui
