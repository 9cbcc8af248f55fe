/*
 * Runs one invocation of the tool from start to exit status. The process is set up first, then the
 * command line is parsed and its result goes to the dispatch function, which picks the wait's
 * bound and calls the command's own function. Failures travel up as exceptions and become a line
 * on stderr and an exit status in the entry point.
 */
#include <glib.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/glib/glib_dispatcher.h"
#include "platform/linux/heap_tuning.h"
#include "platform/linux/socket_backends.h"
#include "touchpadctl/command_line.h"
#include "touchpadctl/commands.h"
#include "touchpadctl/translations.h"

namespace {

using touchpadctl::Command;
using touchpadctl::ExitStatus;

ExitStatus Run(const touchpadctl::Invocation& invocation) {
  // Answered before the command is dereferenced below, so help also works when none was given, and
  // no device backend is set up for it.
  if (invocation.help) {
    std::cout << touchpadctl::HelpText(invocation.command) << std::flush;
    return ExitStatus::Success;
  }
  platform::linux_backend::UseSocketDeviceBackends();
  // Nothing the tool queues throws out of its action; should something, it
  // is a fault to report, not to lose in GLib's C frames.
  platform::glib::GLibDispatcher dispatcher([](std::exception_ptr error) { std::rethrow_exception(error); });
  const bool watching = invocation.command == Command::Watch;
  // A given timeout applies to any command. Without one, watch gets an empty bound and may wait
  // forever, while the others get the default.
  const touchpadctl::LoopWait wait(dispatcher,
                                   invocation.timeout || watching ? invocation.timeout : touchpadctl::kDefaultWait);
  switch (*invocation.command) {
    case Command::List:
      return RunList(invocation, wait);
    case Command::Show:
      return RunShow(invocation, wait);
    case Command::Set:
      return RunSet(invocation, wait);
    case Command::Reset:
      return RunReset(invocation, wait);
    case Command::DeviceCommand:
      return RunDeviceCommand(invocation, wait);
    case Command::Watch:
      return RunWatch(invocation, wait);
  }
  // Reached only by a value that is none of the enumerators.
  return ExitStatus::Usage;
}

}  // namespace

int main(int argc, char** argv) {
  platform::linux_backend::KeepLargeBuffersResident();
  g_set_prgname("orvane-touchpadctl");
  touchpadctl::UseTranslations();
  try {
    // Parsing happens inside the try, so a CommandFailure it throws is reported like one from a
    // command.
    return static_cast<int>(Run(touchpadctl::ParseCommandLine(std::vector<std::string>(argv, argv + argc))));
  } catch (const touchpadctl::CommandFailure& failure) {
    std::cerr << "orvane-touchpadctl: " << failure.what() << std::endl;
    return static_cast<int>(failure.Status());
  } catch (const platform::FailureException& failure) {
    // This exception's own status is not consulted: such a failure ends as Refused.
    std::cerr << "orvane-touchpadctl: " << failure.what() << std::endl;
    return static_cast<int>(ExitStatus::Refused);
  }
}
