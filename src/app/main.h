#pragma once

#include <string>
#include <vector>

namespace OrvaneTouchpad {

// The application's main function, after the backends are installed: makes
// the runtime classes activatable and runs the application until it ends.
// The arguments are gathered for completeness; nothing reads them.
int Main(const std::vector<std::string>& arguments);

}  // namespace OrvaneTouchpad
