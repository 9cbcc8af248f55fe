#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform::ui {

// The resource qualifiers of the current view, such as "LayoutDirection"
// ("LTR", "RTL", "TTBRTL", ...).
class ResourceContext {
 public:
  explicit ResourceContext(std::map<std::string, std::string, std::less<>> qualifiers)
      : qualifiers_(std::move(qualifiers)) {}

  static std::shared_ptr<ResourceContext> GetForCurrentView();

  const std::map<std::string, std::string, std::less<>>& QualifierValues() const { return qualifiers_; }
  // The qualifier's value; fails with kOutOfBounds for an unknown name.
  const std::string& QualifierValue(std::string_view name) const;

 private:
  std::map<std::string, std::string, std::less<>> qualifiers_;
};

// Set by the backend from the user's language and display settings.
void SetCurrentViewQualifiers(std::map<std::string, std::string, std::less<>> qualifiers);

}  // namespace platform::ui
