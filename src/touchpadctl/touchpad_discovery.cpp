#include "touchpadctl/touchpad_discovery.h"

#include <string_view>
#include <utility>

#include "platform/custom_device.h"
#include "platform/device_information.h"
#include "protocol/linux/device_directory.h"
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
      callbacks_(std::make_shared<Callbacks>(std::move(callbacks))) {
  // The watcher reports on a worker thread; the callbacks run on ours.
  auto* queue = &dispatcher;
  watcher_->Added.Add([queue, callbacks = callbacks_](const platform::DeviceInformationPtr& device) {
    if (device->Id().find(kTouchpadInterfaceClass) == std::string::npos) return;
    queue->RunAsync(DispatcherPriority::Normal, [callbacks, found = TouchpadInterface{device->Id(), device->Name()}] {
      if (callbacks->added) callbacks->added(found);
    });
  });
  watcher_->Removed.Add(
      [queue, callbacks = callbacks_](const std::shared_ptr<platform::DeviceInformationUpdate>& update) {
        if (update->Id().find(kTouchpadInterfaceClass) == std::string::npos) return;
        queue->RunAsync(DispatcherPriority::Normal, [callbacks, id = update->Id()] {
          if (callbacks->removed) callbacks->removed(id);
        });
      });
  watcher_->EnumerationCompleted.Add([queue, callbacks = callbacks_] {
    queue->RunAsync(DispatcherPriority::Normal, [callbacks] {
      if (callbacks->enumerated) callbacks->enumerated();
    });
  });
  watcher_->Start();
}

TouchpadWatch::~TouchpadWatch() {
  // Reports already queued find no callbacks left.
  *callbacks_ = {};
  const auto status = watcher_->Status();
  if (status == platform::DeviceWatcherStatus::Started ||
      status == platform::DeviceWatcherStatus::EnumerationCompleted) {
    watcher_->Stop();
  }
}

std::string NoTouchpadText() {
  const auto folder = touchpad_protocol::DeviceDirectoryFromEnvironment();
  if (!folder) {
    // Over SSH or under sudo there may be no runtime folder to look in.
    return _(
        "no touchpad found: neither ORVANE_TOUCHPAD_DEVICE_DIR nor XDG_RUNTIME_DIR is set, so there is no "
        "folder to look in");
  }
  return Format(_("no touchpad found in %1: the touchpad's driver is not running, or, without the "
                  "driver, the emulator (orvane-touchpad-emulator) is not running"),
                *folder);
}

std::vector<TouchpadInterface> FindTouchpads(const LoopWait& wait) {
  if (!touchpad_protocol::DeviceDirectoryFromEnvironment()) return {};
  auto found = std::make_shared<std::vector<TouchpadInterface>>();
  auto enumerated = std::make_shared<bool>(false);
  TouchpadWatch watch(wait.Dispatcher(),
                      {.added = [found](const TouchpadInterface& touchpad) { found->push_back(touchpad); },
                       .removed = {},
                       .enumerated = [enumerated] { *enumerated = true; }});
  if (!wait.Until([&] { return *enumerated; })) {
    throw CommandFailure(ExitStatus::TimedOut, wait.TimedOutText(_("the list of touchpads")));
  }
  return *found;
}

TouchpadInterface ChooseTouchpad(const std::vector<TouchpadInterface>& present,
                                 const std::optional<std::string>& device) {
  if (device) {
    for (const TouchpadInterface& touchpad : present) {
      if (touchpad.id == *device || touchpad.name == *device) return touchpad;
    }
    throw CommandFailure(ExitStatus::NoTouchpad, Format(_("no touchpad \"%1\" found"), *device));
  }
  if (present.empty()) throw CommandFailure(ExitStatus::NoTouchpad, NoTouchpadText());
  if (present.size() > 1) {
    throw CommandFailure(ExitStatus::Usage,
                         _("several touchpads found: choose one with --device (orvane-touchpadctl list shows them)"));
  }
  return present.front();
}

}  // namespace touchpadctl
