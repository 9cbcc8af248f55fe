// A request the application builds, carried in its frame and answered by the
// emulator's side, must come back as what the application meant: the same
// frame fields, the same command, the written values read back unchanged.
//
// Input: command (1 byte), buffer size (2), BIOS allows edits (1), then the
// eight written values: on/off (1), palm (4), stv (4), SmartArea on (1), the
// four margins (4 each). Missing bytes read as zeros.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "device/transfer_format.h"
#include "emulator/command_answer.h"
#include "emulator/device_profile.h"
#include "fuzz_check.h"
#include "platform/failure.h"
#include "protocol/transport_frame.h"

using namespace OrvaneTouchpad;
using namespace touchpad_protocol;
using namespace touchpad_emulator;

namespace {

// The first input byte, modulo the five entries, picks the command, and the committed seeds store
// these indices. Keep the order, or they will test other commands.
constexpr TouchpadCommand kCommands[] = {TouchpadCommand::SetUserData, TouchpadCommand::GetUserData,
                                         TouchpadCommand::DeviceCommand, TouchpadCommand::GetUIDefaults,
                                         TouchpadCommand::GetUISupportFunction};
// The smallest buffers that hold a whole answer. Both put the first value at byte 1034: 1106 - 18
// * 4 and 1042 - 2 * 4.
constexpr uint32_t kUserDataAnswerEnd = 1106;
constexpr uint32_t kUIFunctionsAnswerEnd = 1042;

// Hands out the input front to back, so the order of the Take calls is the input layout.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // Lowest byte first: 52 04 in hex gives 1106 for a width of 2. Past the end each byte counts as
  // 0, so input of any length fills every field. The width may be at most 4, as the result has 32
  // bits.
  uint32_t Take(size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i, ++at_)
      value |= uint32_t{at_ < bytes_.size() ? bytes_[at_] : uint8_t{0}} << (8 * i);
    return value;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// Starts at the factory defaults; only the BIOS lock comes from the input.
DeviceModel StartingModel(bool biosAllowsEdits) {
  const DeviceProfile profile;
  DeviceModel model;
  model.factory = profile.factory;
  model.current = WritableFrom(profile.factory);
  model.biosAllowsEdits = biosAllowsEdits;
  return model;
}

// Puts the settings in the order the emulator keeps them, with flags as 1 or 0. The same
// conversion serves the values sent and those read back, so the two can be compared directly.
WritableSettings Written(const UserData& d) {
  return {d.TPOnOff ? 1 : 0,          d.Palm_Level,           d.STV_Level,
          d.SmartArea_Enable ? 1 : 0, d.SmartArea_Up_range,   d.SmartArea_Down_range,
          d.SmartArea_Left_range,     d.SmartArea_Right_range};
}

// The request header the application's connection sends for this buffer.
void CheckFrame(uint32_t length) {
  // One buffer carries the request out and the answer in, so its length is both the input length
  // and the output capacity.
  const RequestHeader sent{TouchpadControlCode().ControlCode(), length, length};
  const auto parse = ParseRequestHeader(EncodeRequestHeader(sent));
  FUZZ_CHECK(parse.error == FrameError::None);
  FUZZ_CHECK(parse.header.controlCode == kTouchpadControlCode);
  FUZZ_CHECK(parse.header.inputLength == length && parse.header.outputCapacity == length);
}

// The answer as the application sees it: the returned bytes over its buffer.
std::vector<uint8_t> Received(std::vector<uint8_t> buffer, const CommandAnswer& answer) {
  // A successful answer fills the whole buffer, however much larger than its values it is. The
  // buffer is taken by value, so the caller's request bytes stay as they were.
  FUZZ_CHECK(answer.status == 0 && answer.output.size() == buffer.size());
  std::ranges::copy(answer.output, buffer.begin());
  return buffer;
}

// Both sides list the eighteen answer values in the same order.
void CheckValues(const UserData& d, const UserValues& sent) {
  // Flags match on zero or nonzero, while the numbers below must match exactly.
  const auto flag = [&](size_t i) { return sent[i] != 0; };
  FUZZ_CHECK(d.Palm_Level == sent[0] && d.STV_Level == sent[1] && d.SmartArea_Enable == flag(2));
  FUZZ_CHECK(d.SmartArea_Up_range == sent[3] && d.SmartArea_Down_range == sent[4]);
  FUZZ_CHECK(d.SmartArea_Left_range == sent[5] && d.SmartArea_Right_range == sent[6]);
  FUZZ_CHECK(d.UserFlag7 == flag(7) && d.UserValue8 == sent[8] && d.UserValue9 == sent[9]);
  FUZZ_CHECK(d.UserFlag10 == flag(10) && d.UserFlag11 == flag(11) && d.UserFlag12 == flag(12));
  FUZZ_CHECK(d.UserFlag13 == flag(13) && d.uBIOS_TP_Status == flag(kBiosStatusIndex) && d.UserFlag15 == flag(15));
  FUZZ_CHECK(d.TPOnOff == flag(kTouchpadOnIndex) && d.UserFlag17 == flag(17));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in({data, size});
  const TouchpadCommand command = kCommands[in.Take(1) % std::size(kCommands)];
  const uint32_t length = in.Take(2);
  // Only the lowest bit of a flag byte counts: 3 is on, 2 is off.
  const bool biosAllowsEdits = (in.Take(1) & 1) != 0;
  UserData user;
  user.TPOnOff = (in.Take(1) & 1) != 0;
  user.Palm_Level = static_cast<int32_t>(in.Take(4));
  user.STV_Level = static_cast<int32_t>(in.Take(4));
  user.SmartArea_Enable = (in.Take(1) & 1) != 0;
  user.SmartArea_Up_range = static_cast<int32_t>(in.Take(4));
  user.SmartArea_Down_range = static_cast<int32_t>(in.Take(4));
  user.SmartArea_Left_range = static_cast<int32_t>(in.Take(4));
  user.SmartArea_Right_range = static_cast<int32_t>(in.Take(4));

  const bool isWrite = command == TouchpadCommand::SetUserData;
  // Filled with a nonzero byte, so whatever BuildRequest leaves untouched does not pass for a
  // written zero.
  std::vector<uint8_t> buffer(length, 0xCD);
  try {
    BuildRequest(buffer, command, isWrite ? std::optional(user) : std::nullopt);
  } catch (const platform::FailureException& e) {
    FUZZ_CHECK(e.Code() == platform::failure::kInvalidArgument);
    // Together with the check after the catch, this makes BuildRequest throw exactly when the
    // buffer is too short: a write must be refused at 41 bytes and built at 42.
    FUZZ_CHECK(length < (isWrite ? 42u : 2u));
    return 0;
  }
  FUZZ_CHECK(length >= (isWrite ? 42u : 2u));
  CheckFrame(length);
  // The cast relies on both sides giving a command the same number.
  FUZZ_CHECK(CommandOf(buffer) == static_cast<Command>(command));

  DeviceModel model = StartingModel(biosAllowsEdits);
  const CommandAnswer answer = AnswerCommand(model, kTouchpadControlCode, buffer, length);
  switch (command) {
    case TouchpadCommand::SetUserData: {
      const WritableSettings written = Written(user);
      // The values are judged before the BIOS lock, so a bad value on a locked device is EINVAL,
      // not EACCES.
      const uint32_t expected = !IsSettable(written) ? EINVAL : !biosAllowsEdits ? EACCES : 0;
      FUZZ_CHECK(answer.status == expected);
      // A refused write has no accepted settings to compare or store.
      if (expected != 0) break;
      FUZZ_CHECK(answer.accepted && *answer.accepted == written);
      // The settings take effect through this assignment; the read below would otherwise be
      // answered from the factory ones.
      model.current = *answer.accepted;
      // Read back what was written, as the page does after an edit.
      std::vector<uint8_t> read(kUserDataAnswerEnd);
      BuildRequest(read, TouchpadCommand::GetUserData);
      const UserData back =
          DecodeUserData(Received(read, AnswerCommand(model, kTouchpadControlCode, read, kUserDataAnswerEnd)));
      FUZZ_CHECK(Written(back) == written);
      // Only a write the BIOS allows gets this far, so the status read back must be on.
      FUZZ_CHECK(back.uBIOS_TP_Status);
      break;
    }
    case TouchpadCommand::GetUserData:
    case TouchpadCommand::GetUIDefaults:
      // Success depends on the length alone: 1105 bytes must fail, 1106 and more must succeed.
      FUZZ_CHECK((answer.status == 0) == (length >= kUserDataAnswerEnd));
      if (answer.status == 0) {
        // The two reads share a layout and differ only in whether the current or the default
        // values are sent.
        const bool current = command == TouchpadCommand::GetUserData;
        CheckValues(DecodeUserData(Received(buffer, answer)), current ? CurrentValues(model) : DefaultValues(model));
      }
      break;
    case TouchpadCommand::GetUISupportFunction:
      // The same rule with the shorter answer: 1041 bytes fail, 1042 succeed.
      FUZZ_CHECK((answer.status == 0) == (length >= kUIFunctionsAnswerEnd));
      if (answer.status == 0) {
        const UIFunctions functions = DecodeUIFunctions(Received(buffer, answer));
        FUZZ_CHECK(functions.TPUISupportFunction == model.tpUISupportFunction);
        FUZZ_CHECK(functions.PSUITSupportFunction == model.psUISupportFunction);
      }
      break;
    case TouchpadCommand::DeviceCommand:
      // Succeeds at any length that holds the command, and leaves no settings to store.
      FUZZ_CHECK(answer.status == 0 && !answer.accepted);
      break;
  }
  return 0;
}
