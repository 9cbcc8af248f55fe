/*
 * Keeps property changes in the order they were recorded, under one mutex, so setters and test
 * queries may run on different threads. Queries return copies or new values, not references into
 * the list, so a result stays valid after Clear.
 */
#include "testing/headless/ui/journal.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace platform::headless {

void Journal::Record(Change change) {
  std::scoped_lock lock(mutex_);
  changes_.push_back(std::move(change));
}

std::vector<Change> Journal::Changes() const {
  std::scoped_lock lock(mutex_);
  return changes_;
}

std::vector<std::string> Journal::ElementsSet(Property property, const std::string& value) const {
  std::scoped_lock lock(mutex_);
  std::vector<std::string> names;
  for (const auto& change : changes_) {
    // Repeats stay: an element set twice to the same value is listed twice.
    if (change.property == property && change.value == value) names.push_back(change.element);
  }
  return names;
}

bool Journal::Touched(Property property) const {
  std::scoped_lock lock(mutex_);
  return std::any_of(changes_.begin(), changes_.end(), [&](const Change& c) { return c.property == property; });
}

void Journal::Clear() {
  std::scoped_lock lock(mutex_);
  changes_.clear();
}

std::string ChangeText(double value) {
  std::ostringstream text;
  // Default stream formatting keeps six significant digits and drops trailing zeros: 0.4 gives
  // "0.4" and 20.0 gives "20".
  text << value;
  return text.str();
}

std::string ChangeText(bool value) { return value ? "true" : "false"; }

}  // namespace platform::headless
