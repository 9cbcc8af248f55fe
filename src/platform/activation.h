#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/object.h"

namespace platform {

// Creates an instance with the class's parameterless constructor, or throws
// (kNotImplemented for a class that has none).
using ActivationFactory = std::function<ObjectPtr()>;

// Runtime classes are activated by their full name ("Namespace.Class").
// Registration happens at start-up, before any activation.
void RegisterActivationFactory(std::string runtimeClassName, ActivationFactory factory);

// The factory registered under the name, or an empty function.
ActivationFactory GetActivationFactory(std::string_view runtimeClassName);

// Activates the class; fails with kClassNotRegistered for an unknown name.
ObjectPtr ActivateInstance(std::string_view runtimeClassName);

}  // namespace platform
