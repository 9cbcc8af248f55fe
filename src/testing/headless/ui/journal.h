#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace platform::headless {

enum class Property {
  Opacity,
  Visibility,
  IsEnabled,
  Value,
  IsOn,
  Width,
  Height,
  CanvasLeft,
  CanvasTop,
  FlowDirection,
  HorizontalAlignment,
  Margin,
};

// One property set from code: which element, which property, the value as
// text ("0.4", "true", "Collapsed", "0,20,10,0").
struct Change {
  std::string element;
  Property property;
  std::string value;
  bool operator==(const Change&) const = default;
};

// The ordered record of what code did to a page's elements, so a test can
// check order ("dimmed in this order") and absence ("nothing mirrored").
class Journal {
 public:
  void Record(Change change);
  std::vector<Change> Changes() const;
  // Names of the elements whose property was set to this value, in order.
  std::vector<std::string> ElementsSet(Property property, const std::string& value) const;
  // Whether any change touched this property.
  bool Touched(Property property) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Change> changes_;
};

// The text form of a value in a Change.
std::string ChangeText(double value);
std::string ChangeText(bool value);

}  // namespace platform::headless
