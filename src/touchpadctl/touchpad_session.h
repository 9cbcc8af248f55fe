#pragma once

#include <memory>
#include <optional>
#include <string>

#include "device/touchpad_settings.h"
#include "device/transfer_format.h"
#include "platform/custom_device.h"
#include "touchpadctl/loop_wait.h"
#include "touchpadctl/touchpad_discovery.h"

namespace touchpadctl {

// A request in the driver's whole transfer buffer, sent in and answered into,
// as the window sends it: a driver may refuse a request of another size.
std::shared_ptr<platform::Buffer> MakeRequest(OrvaneTouchpad::TouchpadCommand command,
                                              const std::optional<OrvaneTouchpad::UserData>& data);

// One opened touchpad and the requests the tool makes of it, one at a time
// over the one connection, each bounded by the wait. A request the touchpad
// answers with an error fails with a Refused CommandFailure naming it.
class TouchpadSession {
 public:
  // Fails with NoTouchpad when the interface is gone, Refused when the open
  // is refused.
  TouchpadSession(const TouchpadInterface& touchpad, const LoopWait& wait);

  OrvaneTouchpad::UserData ReadSettings();
  OrvaneTouchpad::UserData ReadDefaults();
  OrvaneTouchpad::UIFunctions ReadFunctions();

  // The three reads show makes, sent together and answered in order: one
  // wait instead of three round trips.
  struct Reading {
    OrvaneTouchpad::UIFunctions functions;
    OrvaneTouchpad::UserData current;
    OrvaneTouchpad::UserData defaults;
  };
  Reading ReadAll();
  // Sends the eight values a write carries: one request.
  void WriteSettings(const OrvaneTouchpad::UserData& settings);
  void SendDeviceCommand();

 private:
  // A request on its way.
  struct Sent {
    std::shared_ptr<platform::Buffer> buffer;  // the answer comes back into it
    platform::AsyncOperation<uint32_t> answer;
    std::string what;
  };
  Sent Send(OrvaneTouchpad::TouchpadCommand command, const std::optional<OrvaneTouchpad::UserData>& data,
            std::string what);
  std::shared_ptr<platform::Buffer> Receive(const Sent& sent);
  std::shared_ptr<platform::Buffer> Exchange(OrvaneTouchpad::TouchpadCommand command,
                                             const std::optional<OrvaneTouchpad::UserData>& data, std::string what);

  const LoopWait& wait_;
  std::shared_ptr<platform::CustomDevice> device_;
};

}  // namespace touchpadctl
