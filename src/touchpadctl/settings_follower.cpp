/*
 * Polls one touchpad and reports the settings that changed between two reads. Open gets the device
 * and goes on to Read, which passes each decoded answer to Compare and then queues itself again
 * after the interval. The steps run as callbacks on the dispatcher and share one State, which they
 * keep alive themselves. The follower's destructor only marks that State as stopped, and each
 * callback checks the mark before it does anything.
 */
#include "touchpadctl/settings_follower.h"

#include <optional>
#include <string>
#include <utility>

#include "device/touchpad_settings.h"
#include "device/transfer_format.h"
#include "platform/buffer.h"
#include "platform/custom_device.h"
#include "platform/failure.h"
#include "touchpadctl/touchpad_session.h"

namespace touchpadctl {

using OrvaneTouchpad::TouchpadCommand;
using OrvaneTouchpad::UserData;

struct SettingsFollower::State : std::enable_shared_from_this<State> {
  // Not owned: the dispatcher must outlive the follower and the steps still queued on it.
  platform::Dispatcher* dispatcher;
  std::string id;
  std::chrono::milliseconds interval;
  Report report;
  bool stopped = false;
  std::shared_ptr<platform::CustomDevice> device;
  // Empty until the first successful read, which therefore reports nothing.
  std::optional<UserData> last;

  // One step at a time: the next is queued only when this one has ended.
  void Later(void (State::*step)()) {
    // Holding self keeps the State valid when the follower is destroyed during the delay; the mark
    // is tested when the timer fires, not when it is set.
    dispatcher->RunAfter(interval, [self = shared_from_this(), step] {
      if (!self->stopped) ((*self).*step)();
    });
  }

  void Open() {
    platform::CustomDevice::FromIdAsync(id, platform::DeviceAccessMode::ReadWrite, platform::DeviceSharingMode::Shared)
        .Then(*dispatcher,
              [self = shared_from_this()](platform::AsyncResult<std::shared_ptr<platform::CustomDevice>> opened) {
                if (self->stopped) return;
                try {
                  self->device = opened.Get();
                } catch (const platform::FailureException&) {
                  // Gone or busy: its removal, if it is gone, ends the follower.
                }
                // A null device without an exception is treated like a failed open: both try again
                // after the interval.
                if (self->device)
                  self->Read();
                else
                  self->Later(&State::Open);
              });
  }

  void Read() {
    // One buffer carries the request out and the answer back, so the callback holds it until the
    // answer is decoded.
    auto buffer = MakeRequest(TouchpadCommand::GetUserData, std::nullopt);
    device->SendIOControlAsync(OrvaneTouchpad::TouchpadControlCode(), buffer, buffer)
        .Then(*dispatcher, [self = shared_from_this(), buffer](platform::AsyncResult<uint32_t> answered) {
          if (self->stopped) return;
          try {
            answered.Get();
            self->Compare(OrvaneTouchpad::DecodeUserData(buffer->Bytes()));
          } catch (const platform::FailureException&) {
            // A read that failed tells nothing of a change: the next may.
          }
          // Reached after a good read and a failed one alike. The delay starts when the answer is
          // handled: with an interval of 500 ms and an answer after 20 ms, reads start about 520
          // ms apart.
          self->Later(&State::Read);
        });
  }

  void Compare(const UserData& now) {
    if (last) {
      for (const Setting& setting : Settings()) {
        const int32_t previous = ValueOf(setting, *last);
        const int32_t value = ValueOf(setting, now);
        if (previous != value) report(setting, previous, value);
      }
    }
    last = now;
  }
};

SettingsFollower::SettingsFollower(platform::Dispatcher& dispatcher, const TouchpadInterface& touchpad,
                                   std::chrono::milliseconds interval, Report report)
    : state_(std::make_shared<State>()) {
  state_->dispatcher = &dispatcher;
  state_->id = touchpad.id;
  state_->interval = interval;
  state_->report = std::move(report);
  // Started here and not in a constructor of State, because shared_from_this needs the shared_ptr
  // to exist, and Open needs the fields set above.
  state_->Open();
}

SettingsFollower::~SettingsFollower() { state_->stopped = true; }

}  // namespace touchpadctl
