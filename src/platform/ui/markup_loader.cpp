/*
 * Holds the process's markup loader and defines Application::LoadComponent beside it, since that
 * method needs the loader's slot. The location argument is not passed on to the loader.
 */
#include "platform/ui/markup_loader.h"

#include <utility>

#include "platform/failure.h"
#include "platform/ui/application.h"

namespace platform::ui {
namespace {
std::shared_ptr<MarkupLoader>& Loader() {
  static std::shared_ptr<MarkupLoader> loader;
  return loader;
}
}  // namespace

void SetMarkupLoader(std::shared_ptr<MarkupLoader> loader) { Loader() = std::move(loader); }

void Application::LoadComponent(const ObjectPtr& component, const Uri& uri, ComponentResourceLocation) {
  auto loader = Loader();
  // The loader is checked first, so a null component without a loader reports kNotImplemented.
  if (!loader) ThrowFailure(failure::kNotImplemented, "no markup loader");
  if (!component) ThrowFailure(failure::kNullReference, "no component to load markup for");
  loader->LoadComponent(component, uri);
}

}  // namespace platform::ui
