/*
 * Follows touchpads as they come and go, and picks the one a command is meant for. TouchpadWatch
 * forwards the platform watcher's reports to the dispatcher, where the caller's callbacks run. The
 * callbacks and the names sit in shared objects that the queued reports hold too, so a report may
 * outlive the watch. ChooseTouchpad is separate: it works on a finished list and throws when the
 * choice is not clear.
 */
#include "touchpadctl/touchpad_discovery.h"

#include <string_view>
#include <utility>

#include "platform/custom_device.h"
#include "platform/device_information.h"
#include "protocol/touchpad_layout.h"
#include "touchpadctl/text_format.h"
#include "touchpadctl/translations.h"

namespace touchpadctl {
namespace {

using platform::DispatcherPriority;
using touchpad_protocol::kTouchpadInterfaceClass;

}  // namespace

TouchpadWatch::TouchpadWatch(platform::Dispatcher& dispatcher, Callbacks callbacks)
    : watcher_(platform::DeviceInformation::CreateWatcher(
          platform::CustomDevice::GetDeviceSelector(kTouchpadInterfaceClass))),
      callbacks_(std::make_shared<Callbacks>(std::move(callbacks))),
      names_(NamesForWatch()) {
  // The watcher may report on a thread of its own (the Win32 one does); the
  // callbacks run on ours.
  auto* queue = &dispatcher;
  // The handlers capture the shared pointers and not this, since a report may run after the watch
  // is gone.
  watcher_->Added.Add([queue, callbacks = callbacks_, names = names_](const platform::DeviceInformationPtr& device) {
    if (device->Id().find(kTouchpadInterfaceClass) == std::string::npos) return;
    queue->RunAsync(DispatcherPriority::Normal,
                    [callbacks, names, found = TouchpadInterface{device->Id(), device->Name()}] {
                      if (!callbacks->added) return;
                      // The name is looked up here, on the dispatcher, because names_ belongs to
                      // the main thread. Without names_ the device's own name is passed on.
                      callbacks->added(names ? TouchpadInterface{found.id, names->NameOf(found.id)} : found);
                    });
  });
  watcher_->Removed.Add([queue, callbacks = callbacks_,
                         names = names_](const std::shared_ptr<platform::DeviceInformationUpdate>& update) {
    if (update->Id().find(kTouchpadInterfaceClass) == std::string::npos) return;
    queue->RunAsync(DispatcherPriority::Normal, [callbacks, names, id = update->Id()] {
      if (callbacks->removed) callbacks->removed(id);
      if (names) names->Forget(id);
    });
  });
  watcher_->EnumerationCompleted.Add([queue, callbacks = callbacks_] {
    queue->RunAsync(DispatcherPriority::Normal, [callbacks] {
      if (callbacks->enumerated) callbacks->enumerated();
    });
  });
  // Started only after the three handlers are attached, so that no early report is missed.
  watcher_->Start();
}

// Empties the shared Callbacks object in place, which is why each queued report tests its function
// before calling it. This must happen on the thread that runs the reports, as nothing locks the
// object.
TouchpadWatch::~TouchpadWatch() {
  // Reports already queued find no callbacks left.
  *callbacks_ = {};
  // Stop is called only in the two states in which the watcher is running.
  const auto status = watcher_->Status();
  if (status == platform::DeviceWatcherStatus::Started ||
      status == platform::DeviceWatcherStatus::EnumerationCompleted) {
    watcher_->Stop();
  }
}

TouchpadInterface ChooseTouchpad(const std::vector<TouchpadInterface>& present,
                                 const std::optional<std::string>& device) {
  if (device) {
    for (const TouchpadInterface& touchpad : present) {
      // The first match wins. The identifier is compared by the system's own rule, the name
      // exactly: "touchpad1" matches, "Touchpad1" does not.
      if (SameInterface(touchpad.id, *device) || touchpad.name == *device) return touchpad;
    }
    throw CommandFailure(ExitStatus::NoTouchpad, Format(_("no touchpad \"%1\" found"), *device));
  }
  if (present.empty()) throw CommandFailure(ExitStatus::NoTouchpad, NoTouchpadText());
  // Several touchpads without a named one is a usage error, so a command never acts on an
  // arbitrary one.
  if (present.size() > 1) {
    throw CommandFailure(ExitStatus::Usage,
                         _("several touchpads found: choose one with --device (orvane-touchpadctl list shows them)"));
  }
  return present.front();
}

}  // namespace touchpadctl
