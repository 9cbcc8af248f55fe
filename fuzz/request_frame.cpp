// The bytes a client writes to the emulator's device socket: request frames
// back to back, read the way a client session reads them, each answered by
// the touchpad model. Every answer must be one the application accepts.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <span>

#include "emulator/command_answer.h"
#include "emulator/device_profile.h"
#include "fuzz_check.h"
#include "protocol/transport_frame.h"

using namespace touchpad_protocol;
using namespace touchpad_emulator;

namespace {

DeviceModel StartingModel() {
  const DeviceProfile profile;
  DeviceModel model;
  model.factory = profile.factory;
  model.current = WritableFrom(profile.factory);
  return model;
}

void CheckAnswer(const CommandAnswer& answer, const RequestHeader& request) {
  if (answer.status == 0) {
    FUZZ_CHECK(answer.output.size() == request.outputCapacity);
  } else {
    FUZZ_CHECK(answer.output.empty());
    FUZZ_CHECK(!answer.accepted);
  }
  if (answer.accepted) FUZZ_CHECK(IsAcceptable(*answer.accepted));
  // What the session sends back must pass the application's answer checks.
  const auto header = EncodeAnswerHeader({answer.status, static_cast<uint32_t>(answer.output.size())});
  FUZZ_CHECK(ParseAnswerHeader(header, request.outputCapacity).error == FrameError::None);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> stream(data, size);
  DeviceModel model = StartingModel();
  while (stream.size() >= kRequestHeaderSize) {
    const auto headerBytes = stream.first(kRequestHeaderSize);
    stream = stream.subspan(kRequestHeaderSize);
    const auto parse = ParseRequestHeader(headerBytes);
    // A malformed header is answered with EPROTO and the connection closed.
    if (parse.error != FrameError::None) {
      FUZZ_CHECK(ParseAnswerHeader(EncodeAnswerHeader({EPROTO, 0}), 0).error == FrameError::None);
      break;
    }
    const RequestHeader request = parse.header;
    FUZZ_CHECK(std::ranges::equal(EncodeRequestHeader(request), headerBytes));
    FUZZ_CHECK(request.inputLength <= kMaxFramePayload && request.outputCapacity <= kMaxFramePayload);
    if (stream.size() < request.inputLength) break;  // the peer stops mid-frame
    const auto input = stream.first(request.inputLength);
    stream = stream.subspan(request.inputLength);

    (void)CommandName(CommandOf(input));
    const CommandAnswer answer = AnswerCommand(model, request.controlCode, input, request.outputCapacity);
    CheckAnswer(answer, request);
    if (answer.accepted) model.current = *answer.accepted;
  }
  return 0;
}
