/*
 * Turns a command line into one command's run and an exit status. ToolMain parses the line and
 * hands the result to Run, which answers help and version at once, and otherwise sets up the
 * devices, the dispatcher and the bounded wait that the command's function works with. Commands
 * signal failure by throwing, and ToolMain turns the two failure types it knows into a message and
 * a status.
 */
#include "touchpadctl/tool_main.h"

#include <iostream>
#include <utility>

#include "platform/failure.h"
#include "touchpadctl/command_line.h"
#include "touchpadctl/commands.h"
#include "touchpadctl/failure_text.h"

namespace touchpadctl {
namespace {

ExitStatus Run(const Invocation& invocation, const ToolSystem& system) {
  if (invocation.help) {
    std::cout << HelpText(invocation.command) << std::flush;
    return ExitStatus::Success;
  }
  if (invocation.version) {
    std::cout << VersionText() << std::flush;
    return ExitStatus::Success;
  }
  // Help and version have returned by now, so they work without any device backend.
  system.useDevices();
  // What an action throws comes out of the wait that ran it.
  auto uncaught = std::make_shared<std::exception_ptr>();
  const std::shared_ptr<platform::Dispatcher> dispatcher =
      system.makeDispatcher([uncaught](std::exception_ptr error) { *uncaught = std::move(error); });
  const bool watching = invocation.command == Command::Watch;
  // A timeout from the command line holds for every command. Without one, watch gets no bound and
  // the others get kDefaultWait.
  const LoopWait wait(*dispatcher, invocation.timeout || watching ? invocation.timeout : kDefaultWait, uncaught);
  // A command must be set here; the requests that can do without one have returned above.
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
  if (json) std::cout << FailureJson(status, message) << std::flush;
  return static_cast<int>(status);
}

}  // namespace

int ToolMain(const std::vector<std::string>& commandLine, const ToolSystem& system) {
  // Looked up before parsing, so that a command line that fails to parse can still be answered in
  // JSON.
  const bool json = AsksForJson(commandLine);
  try {
    return static_cast<int>(Run(ParseCommandLine(commandLine), system));
  } catch (const CommandFailure& failure) {
    return Failed(failure.Status(), failure.what(), json);
  } catch (const platform::FailureException& failure) {
    // A platform failure that no command turned into a CommandFailure of its own ends as Refused.
    return Failed(ExitStatus::Refused, failure.what(), json);
  }
}

}  // namespace touchpadctl
