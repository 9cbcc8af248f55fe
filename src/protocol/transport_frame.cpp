/*
 * Converts frame headers to and from bytes at fixed offsets. Both kinds share an eight-byte
 * preamble, written and checked in one place, and their own 32-bit fields follow from offset 8.
 * Parsing checks the length before it reads any field, then the preamble, then the limits, and
 * reports the first rule broken. Payload bytes are not touched here.
 */
#include "protocol/transport_frame.h"

#include <algorithm>

namespace touchpad_protocol {
namespace {

void PutUInt16(std::span<uint8_t> out, size_t offset, uint16_t value) {
  out[offset] = static_cast<uint8_t>(value);
  out[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Lowest byte first on any host: 124814 is 0x0001E78E and goes out as 8E E7 01 00. The caller
// makes sure that four bytes exist at the offset.
void PutUInt32(std::span<uint8_t> out, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t GetUInt16(std::span<const uint8_t> in, size_t offset) {
  return static_cast<uint16_t>(in[offset] | (in[offset + 1] << 8));
}

uint32_t GetUInt32(std::span<const uint8_t> in, size_t offset) {
  uint32_t value = 0;
  // Widening before the shift keeps it unsigned; a byte of 0x80 or more moved up by 24 bits would
  // not fit in an int.
  for (size_t i = 0; i < 4; ++i) value |= uint32_t{in[offset + i]} << (8 * i);
  return value;
}

void PutPreamble(std::span<uint8_t> out) {
  std::ranges::copy(kFrameMagic, out.begin());
  PutUInt16(out, 4, kFrameVersion);
  PutUInt16(out, 6, 0);
}

// Magic, version and reserved word: the first eight bytes of either frame.
FrameError CheckPreamble(std::span<const uint8_t> in, size_t headerSize) {
  // Must come first: the reads below and those of the calling parser index the span without a
  // check of their own.
  if (in.size() < headerSize) return FrameError::ShortHeader;
  if (!std::equal(kFrameMagic.begin(), kFrameMagic.end(), in.begin())) return FrameError::BadMagic;
  if (GetUInt16(in, 4) != kFrameVersion) return FrameError::BadVersion;
  if (GetUInt16(in, 6) != 0) return FrameError::BadReserved;
  return FrameError::None;
}

}  // namespace

const char* Describe(FrameError error) {
  switch (error) {
    case FrameError::None:
      return "no error";
    case FrameError::ShortHeader:
      return "header too short";
    case FrameError::BadMagic:
      return "bad magic";
    case FrameError::BadVersion:
      return "unsupported version";
    case FrameError::BadReserved:
      return "reserved field not zero";
    case FrameError::InputTooLong:
      return "input length beyond the limit";
    case FrameError::OutputTooLong:
      return "output capacity beyond the limit";
    case FrameError::ReturnedTooMuch:
      return "more bytes returned than the capacity";
    case FrameError::DataWithFailure:
      return "bytes returned with a failed status";
  }
  return "unknown frame error";
}

std::array<uint8_t, kRequestHeaderSize> EncodeRequestHeader(const RequestHeader& header) {
  std::array<uint8_t, kRequestHeaderSize> out{};
  PutPreamble(out);
  PutUInt32(out, 8, header.controlCode);
  PutUInt32(out, 12, header.inputLength);
  PutUInt32(out, 16, header.outputCapacity);
  return out;
}

std::array<uint8_t, kAnswerHeaderSize> EncodeAnswerHeader(const AnswerHeader& header) {
  std::array<uint8_t, kAnswerHeaderSize> out{};
  PutPreamble(out);
  PutUInt32(out, 8, header.status);
  PutUInt32(out, 12, header.bytesReturned);
  return out;
}

// Callers must look at the error before the header: a preamble error leaves the fields at zero,
// but a length beyond the limit is still there in the header.
HeaderParse<RequestHeader> ParseRequestHeader(std::span<const uint8_t> bytes) {
  HeaderParse<RequestHeader> parse;
  parse.error = CheckPreamble(bytes, kRequestHeaderSize);
  if (parse.error != FrameError::None) return parse;
  parse.header = {GetUInt32(bytes, 8), GetUInt32(bytes, 12), GetUInt32(bytes, 16)};
  // The limit itself is allowed: 1048576 passes and 1048577 fails. If both lengths are too long,
  // the input is the one reported.
  if (parse.header.inputLength > kMaxFramePayload)
    parse.error = FrameError::InputTooLong;
  else if (parse.header.outputCapacity > kMaxFramePayload)
    parse.error = FrameError::OutputTooLong;
  return parse;
}

HeaderParse<AnswerHeader> ParseAnswerHeader(std::span<const uint8_t> bytes, uint32_t outputCapacity) {
  HeaderParse<AnswerHeader> parse;
  parse.error = CheckPreamble(bytes, kAnswerHeaderSize);
  if (parse.error != FrameError::None) return parse;
  parse.header = {GetUInt32(bytes, 8), GetUInt32(bytes, 12)};
  // The bound is the capacity the caller passes in, not kMaxFramePayload, so an answer accepted
  // here fits the buffer the request announced.
  if (parse.header.bytesReturned > outputCapacity)
    parse.error = FrameError::ReturnedTooMuch;
  else if (parse.header.status != 0 && parse.header.bytesReturned != 0)
    parse.error = FrameError::DataWithFailure;
  return parse;
}

}  // namespace touchpad_protocol
