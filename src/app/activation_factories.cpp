/*
 * Makes the app and its main page creatable by name, both through the platform's registry and
 * through the C entry points, which share one table of factories. Every object those factories
 * create goes through Track, which notes it in a list guarded by a mutex. DllCanUnloadNow takes
 * the same mutex, drops the entries whose objects are gone and answers from what is left.
 */
#include "app/activation_factories.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/app.h"
#include "enumeration/activation_registration.h"
#include "page/main_page.h"
#include "platform/failure.h"

namespace OrvaneTouchpad {
namespace {
constexpr int32_t kOk = 0;
constexpr int32_t kFalse = 1;

// Objects handed out, so the module knows whether it is still in use.
struct LiveObjects {
  std::mutex mutex;
  std::vector<std::weak_ptr<platform::Object>> objects;
};

LiveObjects& Live() {
  static LiveObjects live;
  return live;
}

platform::ObjectPtr Track(platform::ObjectPtr object) {
  std::scoped_lock lock(Live().mutex);
  // The list holds weak references, so noting an object does not keep it alive; a strong one would
  // make DllCanUnloadNow return 1 for good.
  Live().objects.push_back(object);
  return object;
}

// The module's own factories, kept for the process's life.
const std::map<std::string, platform::ActivationFactory, std::less<>>& Factories() {
  static const std::map<std::string, platform::ActivationFactory, std::less<>> factories{
      {App::kRuntimeClassName, [] { return Track(std::make_shared<App>()); }},
      {MainPage::kRuntimeClassName, [] { return Track(MainPage::Create()); }},
  };
  return factories;
}
}  // namespace

void RegisterActivationFactories() {
  for (const auto& [name, factory] : Factories()) platform::RegisterActivationFactory(name, factory);
  RegisterEnumerationClasses();
}

}  // namespace OrvaneTouchpad

extern "C" int32_t DllGetActivationFactory(const char* runtimeClassName, const platform::ActivationFactory** factory) {
  if (!runtimeClassName || !factory) return platform::failure::kNullReference;
  *factory = nullptr;
  const auto& factories = OrvaneTouchpad::Factories();
  // The map's std::less<> lets it compare a string_view with its keys without building a string.
  auto found = factories.find(std::string_view(runtimeClassName));
  if (found == factories.end()) return platform::failure::kClassNotRegistered;
  *factory = &found->second;
  return OrvaneTouchpad::kOk;
}

extern "C" int32_t DllCanUnloadNow() {
  auto& live = OrvaneTouchpad::Live();
  std::scoped_lock lock(live.mutex);
  std::erase_if(live.objects, [](const auto& object) { return object.expired(); });
  return live.objects.empty() ? OrvaneTouchpad::kOk : OrvaneTouchpad::kFalse;
}
