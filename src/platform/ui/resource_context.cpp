/*
 * Keeps one process-wide map of qualifiers and builds contexts from it. Each context holds its own
 * copy, so SetCurrentViewQualifiers affects only contexts made afterwards.
 */
#include "platform/ui/resource_context.h"

#include <utility>

#include "platform/failure.h"

namespace platform::ui {
namespace {
std::map<std::string, std::string, std::less<>>& Qualifiers() {
  static std::map<std::string, std::string, std::less<>> qualifiers{{"LayoutDirection", "LTR"}};
  return qualifiers;
}
}  // namespace

void SetCurrentViewQualifiers(std::map<std::string, std::string, std::less<>> qualifiers) {
  // Replaces the whole map instead of merging: a new map without LayoutDirection also loses the
  // initial LTR.
  Qualifiers() = std::move(qualifiers);
}

std::shared_ptr<ResourceContext> ResourceContext::GetForCurrentView() {
  return std::make_shared<ResourceContext>(Qualifiers());
}

const std::string& ResourceContext::QualifierValue(std::string_view name) const {
  auto found = qualifiers_.find(name);
  if (found == qualifiers_.end()) ThrowFailure(failure::kOutOfBounds, "no qualifier " + std::string(name));
  return found->second;
}

}  // namespace platform::ui
