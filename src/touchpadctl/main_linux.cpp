#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/glib/glib_dispatcher.h"
#include "backends/linux/socket_backends.h"
#include "platform/failure.h"
#include "posix/heap_tuning.h"
#include "touchpadctl/command_line.h"
#include "touchpadctl/commands.h"
#include "touchpadctl/failure_text.h"
#include "touchpadctl/translations.h"

namespace {

using touchpadctl::Command;
using touchpadctl::ExitStatus;

ExitStatus Run(const touchpadctl::Invocation& invocation) {
  if (invocation.help) {
    std::cout << touchpadctl::HelpText(invocation.command) << std::flush;
    return ExitStatus::Success;
  }
  if (invocation.version) {
    std::cout << touchpadctl::VersionText() << std::flush;
    return ExitStatus::Success;
  }
  platform::linux_backend::UseSocketDeviceBackends();
  // What an action throws comes out of the wait that ran it.
  auto uncaught = std::make_shared<std::exception_ptr>();
  platform::glib::GLibDispatcher dispatcher([uncaught](std::exception_ptr error) { *uncaught = std::move(error); });
  const bool watching = invocation.command == Command::Watch;
  const touchpadctl::LoopWait wait(
      dispatcher, invocation.timeout || watching ? invocation.timeout : touchpadctl::kDefaultWait, uncaught);
  switch (*invocation.command) {
    case Command::List:
      return RunList(invocation, wait);
    case Command::Show:
      return RunShow(invocation, wait);
    case Command::Set:
      return RunSet(invocation, wait);
    case Command::Apply:
      return RunApply(invocation, wait);
    case Command::Reset:
      return RunReset(invocation, wait);
    case Command::DeviceCommand:
      return RunDeviceCommand(invocation, wait);
    case Command::Watch:
      return RunWatch(invocation, wait);
  }
  return ExitStatus::Usage;
}

// The message for people on stderr; for a script that asked for JSON, the
// same as an object on stdout, where it reads the answer.
int Failed(ExitStatus status, const std::string& message, bool json) {
  std::cerr << "orvane-touchpadctl: " << message << std::endl;
  if (json) std::cout << touchpadctl::FailureJson(status, message) << std::flush;
  return static_cast<int>(status);
}

}  // namespace

int main(int argc, char** argv) {
  touchpad_protocol::KeepLargeBuffersResident();
  touchpadctl::UseTranslations();
  const std::vector<std::string> commandLine(argv, argv + argc);
  const bool json = touchpadctl::AsksForJson(commandLine);
  try {
    return static_cast<int>(Run(touchpadctl::ParseCommandLine(commandLine)));
  } catch (const touchpadctl::CommandFailure& failure) {
    return Failed(failure.Status(), failure.what(), json);
  } catch (const platform::FailureException& failure) {
    return Failed(ExitStatus::Refused, failure.what(), json);
  }
}
