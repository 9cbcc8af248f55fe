/*
 * Talks to one opened touchpad through request buffers. The constructor opens the device; after
 * that each request goes through Send, which starts it, and Receive, which waits for the answer,
 * with Exchange doing both in turn. The answer arrives in the buffer that carried the request, and
 * the Read methods decode it from there. Platform failures are turned into CommandFailure with a
 * text that says which step failed.
 */
#include "touchpadctl/touchpad_session.h"

#include "platform/buffer.h"
#include "platform/failure.h"
#include "touchpadctl/failure_text.h"
#include "touchpadctl/text_format.h"
#include "touchpadctl/translations.h"

namespace touchpadctl {

using OrvaneTouchpad::TouchpadCommand;
using OrvaneTouchpad::UserData;

// The length is set to the full transfer size before BuildRequest, so that Bytes() covers the
// whole buffer it fills. SettingsFollower builds its reads with this too.
std::shared_ptr<platform::Buffer> MakeRequest(TouchpadCommand command, const std::optional<UserData>& data) {
  auto buffer = std::make_shared<platform::Buffer>(OrvaneTouchpad::TransferBufferSize);
  buffer->SetLength(OrvaneTouchpad::TransferBufferSize);
  OrvaneTouchpad::BuildRequest(buffer->Bytes(), command, data);
  return buffer;
}

TouchpadSession::TouchpadSession(const TouchpadInterface& touchpad, const LoopWait& wait) : wait_(wait) {
  try {
    device_ = wait_.Await(platform::CustomDevice::FromIdAsync(touchpad.id, platform::DeviceAccessMode::ReadWrite,
                                                              platform::DeviceSharingMode::Shared),
                          _("the touchpad to open"));
  } catch (const platform::FailureException& failure) {
    // Only a device that was not found counts as NoTouchpad; one that exists but cannot be opened
    // counts as Refused.
    const auto status =
        failure.Code() == platform::failure::kDeviceNotFound ? ExitStatus::NoTouchpad : ExitStatus::Refused;
    throw CommandFailure(status, Format(_("cannot open the touchpad %1: %2"), touchpad.name,
                                        FailureText(FailedStep::Open, failure.Code())));
  }
  // An open may also end without an exception and without a device, so the pointer is checked
  // before any method uses it.
  if (!device_) throw CommandFailure(ExitStatus::NoTouchpad, _("no touchpad found"));
}

// Does not wait. The returned Sent holds the buffer and the pending answer together, and `what`
// names the request in messages, as in "the touchpad refused the write of its settings".
TouchpadSession::Sent TouchpadSession::Send(TouchpadCommand command, const std::optional<UserData>& data,
                                            std::string what) {
  auto buffer = MakeRequest(command, data);
  // The same buffer is input and output, so the answer overwrites the request.
  auto answer = device_->SendIOControlAsync(OrvaneTouchpad::TouchpadControlCode(), buffer, buffer);
  return {std::move(buffer), std::move(answer), std::move(what)};
}

// The buffer holds the answer only once the wait has ended without a throw. Just FailureException
// is translated here; anything else the wait throws goes on to the caller unchanged.
std::shared_ptr<platform::Buffer> TouchpadSession::Receive(const Sent& sent) {
  try {
    wait_.Await(sent.answer, Format(_("the touchpad's answer to %1"), sent.what));
  } catch (const platform::FailureException& failure) {
    throw CommandFailure(ExitStatus::Refused, Format(_("the touchpad refused %1: %2"), sent.what,
                                                     FailureText(FailedStep::Request, failure.Code())));
  }
  return sent.buffer;
}

std::shared_ptr<platform::Buffer> TouchpadSession::Exchange(TouchpadCommand command,
                                                            const std::optional<UserData>& data, std::string what) {
  return Receive(Send(command, data, std::move(what)));
}

// Starts all three requests before waiting for the first, so they can be under way together
// instead of each waiting for the one before. Each has its own buffer, so the answers do not mix.
TouchpadSession::Reading TouchpadSession::ReadAll() {
  const Sent functions = Send(TouchpadCommand::GetUISupportFunction, std::nullopt, _("the read of its feature bits"));
  const Sent current = Send(TouchpadCommand::GetUserData, std::nullopt, _("the read of its settings"));
  const Sent defaults = Send(TouchpadCommand::GetUIDefaults, std::nullopt, _("the read of its factory defaults"));
  // Braced initializers are evaluated from left to right, so the answers are awaited in this
  // order, and when several requests fail, the first in it is the one reported.
  return {OrvaneTouchpad::DecodeUIFunctions(Receive(functions)->Bytes()),
          OrvaneTouchpad::DecodeUserData(Receive(current)->Bytes()),
          OrvaneTouchpad::DecodeUserData(Receive(defaults)->Bytes())};
}

UserData TouchpadSession::ReadSettings() {
  return OrvaneTouchpad::DecodeUserData(
      Exchange(TouchpadCommand::GetUserData, std::nullopt, _("the read of its settings"))->Bytes());
}

UserData TouchpadSession::ReadDefaults() {
  return OrvaneTouchpad::DecodeUserData(
      Exchange(TouchpadCommand::GetUIDefaults, std::nullopt, _("the read of its factory defaults"))->Bytes());
}

OrvaneTouchpad::UIFunctions TouchpadSession::ReadFunctions() {
  return OrvaneTouchpad::DecodeUIFunctions(
      Exchange(TouchpadCommand::GetUISupportFunction, std::nullopt, _("the read of its feature bits"))->Bytes());
}

// The answer's bytes are not needed; Exchange still waits for it, so a refused write throws
// instead of passing unnoticed.
void TouchpadSession::WriteSettings(const UserData& settings) {
  Exchange(TouchpadCommand::SetUserData, settings, _("the write of its settings"));
}

void TouchpadSession::SendDeviceCommand() {
  Exchange(TouchpadCommand::DeviceCommand, std::nullopt, _("the device command"));
}

}  // namespace touchpadctl
