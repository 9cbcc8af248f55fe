// The bytes the application reads back on a device connection: the first
// four give the output buffer's capacity, the rest are answer frames for
// requests queued with that buffer, taken as the connection takes them.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "platform/failure.h"
#include "protocol/transport_frame.h"

using namespace touchpad_protocol;

namespace {

// Larger buffers change nothing in the checks; they only slow every run.
constexpr uint32_t kLargestCapacity = 1 << 17;

uint32_t CapacityFrom(std::span<const uint8_t> bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= uint32_t{bytes[i]} << (8 * i);
  return value % (kLargestCapacity + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  std::span<const uint8_t> stream(data, size);
  const uint32_t capacity = CapacityFrom(stream);
  stream = stream.subspan(4);
  std::vector<uint8_t> output(capacity, 0xAB);

  while (!stream.empty()) {
    if (stream.size() < kAnswerHeaderSize) {
      FUZZ_CHECK(ParseAnswerHeader(stream, capacity).error == FrameError::ShortHeader);
      break;  // closed inside a header: ECONNRESET
    }
    const auto headerBytes = stream.first(kAnswerHeaderSize);
    stream = stream.subspan(kAnswerHeaderSize);
    const auto parse = ParseAnswerHeader(headerBytes, capacity);
    if (parse.error != FrameError::None) break;  // EPROTO, the connection is dropped
    const AnswerHeader answer = parse.header;
    FUZZ_CHECK(std::ranges::equal(EncodeAnswerHeader(answer), headerBytes));
    FUZZ_CHECK(answer.bytesReturned <= capacity);
    FUZZ_CHECK(answer.status == 0 || answer.bytesReturned == 0);
    if (stream.size() < answer.bytesReturned) break;  // closed inside the data: ECONNRESET
    // The connection receives straight into the output buffer.
    if (answer.bytesReturned > 0) std::memcpy(output.data(), stream.data(), answer.bytesReturned);
    stream = stream.subspan(answer.bytesReturned);
    if (answer.status != 0) {
      const int32_t code = platform::failure::FromErrno(static_cast<int>(answer.status));
      FUZZ_CHECK(code < 0);  // always a failure code, whatever the peer sent
    }
  }
  return 0;
}
