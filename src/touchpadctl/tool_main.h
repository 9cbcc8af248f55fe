#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatcher.h"

namespace touchpadctl {

// What a system's entry point gives the tool.
struct ToolSystem {
  // Installs the device backends, once the command line asks for a touchpad.
  std::function<void()> useDevices;
  // The main thread loop's dispatcher; `uncaught` takes what an action threw.
  std::function<std::shared_ptr<platform::Dispatcher>(std::function<void(std::exception_ptr)> uncaught)> makeDispatcher;
};

// Runs the command line (program name first, UTF-8) and returns the exit
// status; a failure is told on stderr, and with --json also on stdout.
int ToolMain(const std::vector<std::string>& commandLine, const ToolSystem& system);

}  // namespace touchpadctl
