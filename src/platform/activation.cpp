/*
 * Keeps one process-wide map from class names to factories and creates instances through it.
 */
#include "platform/activation.h"

#include <map>
#include <utility>

#include "platform/failure.h"

namespace platform {
namespace {
std::map<std::string, ActivationFactory, std::less<>>& Factories() {
  // Built on first use, so a registration made during static initialization still finds a
  // constructed map.
  static std::map<std::string, ActivationFactory, std::less<>> factories;
  return factories;
}
}  // namespace

void RegisterActivationFactory(std::string runtimeClassName, ActivationFactory factory) {
  // Registering a name again replaces its earlier factory.
  Factories()[std::move(runtimeClassName)] = std::move(factory);
}

ActivationFactory GetActivationFactory(std::string_view runtimeClassName) {
  // The transparent std::less<> lets a string_view be looked up without building a string.
  auto found = Factories().find(runtimeClassName);
  return found == Factories().end() ? ActivationFactory{} : found->second;
}

ObjectPtr ActivateInstance(std::string_view runtimeClassName) {
  auto factory = GetActivationFactory(runtimeClassName);
  if (!factory) ThrowFailure(failure::kClassNotRegistered, "class not registered: " + std::string(runtimeClassName));
  return factory();
}

}  // namespace platform
