#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/event.h"
#include "platform/object.h"

namespace platform {

class PropertyChangedEventArgs : public Object {
 public:
  explicit PropertyChangedEventArgs(std::string propertyName) : propertyName_(std::move(propertyName)) {}
  const std::string& PropertyName() const { return propertyName_; }

 private:
  std::string propertyName_;
};

// Implemented by objects whose bound views refresh when they change. The
// sender is the object itself.
class INotifyPropertyChanged {
 public:
  virtual ~INotifyPropertyChanged() = default;
  Event<ObjectPtr, std::shared_ptr<PropertyChangedEventArgs>> PropertyChanged;
};

}  // namespace platform
