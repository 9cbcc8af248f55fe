#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace touchpad_protocol {

// One I/O control travels as one request frame and one answer frame on the
// device socket. All integers are little-endian.
inline constexpr std::array<uint8_t, 4> kFrameMagic = {'O', 'T', 'P', 'D'};
inline constexpr uint16_t kFrameVersion = 1;
inline constexpr size_t kRequestHeaderSize = 20;
inline constexpr size_t kAnswerHeaderSize = 16;
// Neither side allocates for a length above this.
inline constexpr uint32_t kMaxFramePayload = 1048576;

struct RequestHeader {
  uint32_t controlCode = 0;
  uint32_t inputLength = 0;
  uint32_t outputCapacity = 0;
};

struct AnswerHeader {
  uint32_t status = 0;  // 0 or a positive errno value
  uint32_t bytesReturned = 0;
};

enum class FrameError {
  None,
  ShortHeader,
  BadMagic,
  BadVersion,
  BadReserved,
  InputTooLong,
  OutputTooLong,
  ReturnedTooMuch,  // more than the request's capacity
  DataWithFailure,  // a failed status with bytes returned
};

const char* Describe(FrameError error);

template <class Header>
struct HeaderParse {
  FrameError error = FrameError::None;
  Header header;
};

std::array<uint8_t, kRequestHeaderSize> EncodeRequestHeader(const RequestHeader& header);
std::array<uint8_t, kAnswerHeaderSize> EncodeAnswerHeader(const AnswerHeader& header);

// Read the first bytes of a frame; lengths are checked against the limits
// before anyone allocates for them.
HeaderParse<RequestHeader> ParseRequestHeader(std::span<const uint8_t> bytes);
HeaderParse<AnswerHeader> ParseAnswerHeader(std::span<const uint8_t> bytes, uint32_t outputCapacity);

}  // namespace touchpad_protocol
