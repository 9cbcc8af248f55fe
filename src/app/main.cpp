/*
 * Registers the activation factories before Start, so they are in place when the callback makes
 * the App.
 */
#include "app/main.h"

#include <memory>

#include "app/activation_factories.h"
#include "app/app.h"

namespace OrvaneTouchpad {

int Main(const std::vector<std::string>&) {
  RegisterActivationFactories();
  platform::ui::Application::Start([] { return std::make_shared<App>(); });
  return 0;
}

}  // namespace OrvaneTouchpad
