/*
 * Carries settings to and from the emulator, with one request and one answer per call on the
 * client's connection. Write and Read both go through Exchange, which sends a whole transfer
 * buffer, takes the fixed-size answer header and then the output that header announces. UserDataOf
 * here and WritableOf in state_check.cpp map the same eight positions in opposite directions, so a
 * change of order in one has to be made in both.
 */
#include "settings_client.h"

#include "platform/failure.h"
#include "protocol/transport_frame.h"

namespace soak {
namespace {
using OrvaneTouchpad::TouchpadCommand;
using OrvaneTouchpad::TransferBufferSize;

OrvaneTouchpad::UserData UserDataOf(const WritableSettings& s) {
  return {.TPOnOff = s[0] != 0,
          .Palm_Level = s[1],
          .STV_Level = s[2],
          .SmartArea_Enable = s[3] != 0,
          .SmartArea_Up_range = s[4],
          .SmartArea_Down_range = s[5],
          .SmartArea_Left_range = s[6],
          .SmartArea_Right_range = s[7]};
}
}  // namespace

std::optional<uint32_t> SettingsClient::Write(const WritableSettings& settings) {
  const auto answer = Exchange(TouchpadCommand::SetUserData, UserDataOf(settings));
  // A refusal is still an answer: its non-zero status goes back to the caller, whereas Read turns
  // the same case into nothing.
  if (!answer) return std::nullopt;
  return answer->status;
}

std::optional<WritableSettings> SettingsClient::Read() {
  const auto answer = Exchange(TouchpadCommand::GetUserData, std::nullopt);
  if (!answer || answer->status != 0) return std::nullopt;
  try {
    return WritableOf(OrvaneTouchpad::DecodeUserData(answer->output));
  } catch (const platform::FailureException&) {
    return std::nullopt;  // too short to hold the values
  }
}

std::optional<SettingsClient::Answer> SettingsClient::Exchange(TouchpadCommand command,
                                                               const std::optional<OrvaneTouchpad::UserData>& data) {
  if (!client_.Connected()) return std::nullopt;
  std::vector<uint8_t> buffer(TransferBufferSize);
  OrvaneTouchpad::BuildRequest(buffer, command, data);
  const uint32_t code = OrvaneTouchpad::TouchpadControlCode().ControlCode();
  if (!client_.Send(linux_test::RequestFrame(code, buffer, TransferBufferSize))) return std::nullopt;
  const auto header = client_.Receive(touchpad_protocol::kAnswerHeaderSize);
  if (!header) return std::nullopt;
  const auto parse = touchpad_protocol::ParseAnswerHeader(*header, TransferBufferSize);
  if (parse.error != touchpad_protocol::FrameError::None) return std::nullopt;
  Answer answer{parse.header.status, {}};
  // Zero announced bytes end the answer here. Otherwise the output has to be taken off the
  // connection now, or the next Exchange would read its header from the middle of it.
  if (parse.header.bytesReturned > 0) {
    auto output = client_.Receive(parse.header.bytesReturned);
    if (!output) return std::nullopt;
    answer.output = std::move(*output);
  }
  return answer;
}

}  // namespace soak
