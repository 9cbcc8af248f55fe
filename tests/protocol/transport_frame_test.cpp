/*
 * Pins the byte layout of the request and answer headers and the error each malformed header is
 * given. The tests encode a header, then parse it as it is or after changing a byte or its length.
 * A request is judged on its own, while an answer also needs the output capacity of the request it
 * belongs to.
 */
#include "protocol/transport_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace touchpad_protocol {
namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

// Four bytes of magic, a two-byte version, two reserved bytes and three 32-bit numbers make 20
// bytes. The input length 124814 is 0x0001E78E, laid out as 8E E7 01 00.
TEST(TransportFrame, RequestHeaderIsLaidOutLittleEndian) {
  const auto header = EncodeRequestHeader({0x002A001C, 124814, 0x01020304});
  EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.end()),
            Bytes({'O', 'T', 'P', 'D', 1, 0, 0, 0, 0x1C, 0x00, 0x2A, 0x00, 0x8E, 0xE7, 0x01, 0x00, 4, 3, 2, 1}));
}

TEST(TransportFrame, AnswerHeaderIsLaidOutLittleEndian) {
  const auto header = EncodeAnswerHeader({71, 0x00010203});
  EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.end()),
            Bytes({'O', 'T', 'P', 'D', 1, 0, 0, 0, 71, 0, 0, 0, 3, 2, 1, 0}));
}

TEST(TransportFrame, RequestHeaderRoundTrips) {
  const auto parse = ParseRequestHeader(EncodeRequestHeader({7, kMaxFramePayload, 0}));
  ASSERT_EQ(parse.error, FrameError::None);
  EXPECT_EQ(parse.header.controlCode, 7u);
  EXPECT_EQ(parse.header.inputLength, kMaxFramePayload);
  EXPECT_EQ(parse.header.outputCapacity, 0u);
}

struct MalformedCase {
  const char* what;
  size_t offset;  // byte changed in a valid header, or the new size when `truncate`
  uint8_t value;
  bool truncate;
  FrameError expected;
};

TEST(TransportFrame, MalformedRequestHeadersAreNamed) {
  const MalformedCase kCases[] = {
      {"bad magic", 0, 'X', false, FrameError::BadMagic},
      {"magic in lower case", 3, 'd', false, FrameError::BadMagic},
      {"version 2", 4, 2, false, FrameError::BadVersion},
      {"version high byte", 5, 1, false, FrameError::BadVersion},
      {"reserved", 6, 1, false, FrameError::BadReserved},
      {"input beyond 1 MiB", 14, 0x10, false, FrameError::InputTooLong},  // 0x00100000 + 124814
      {"input huge", 15, 0xFF, false, FrameError::InputTooLong},
      {"output huge", 19, 0x80, false, FrameError::OutputTooLong},
      {"empty", 0, 0, true, FrameError::ShortHeader},
      {"one byte short", 19, 0, true, FrameError::ShortHeader},
  };
  for (const auto& c : kCases) {
    // Both lengths are within the limit, so the header is valid until the one change below, and no
    // second fault can mask the expected error.
    auto header = EncodeRequestHeader({0x002A001C, 124814, 124814});
    std::vector<uint8_t> bytes(header.begin(), header.end());
    // Here the offset is the new size: 0 leaves nothing, 19 leaves one byte less than a full
    // header.
    if (c.truncate)
      bytes.resize(c.offset);
    else
      bytes[c.offset] = c.value;
    EXPECT_EQ(ParseRequestHeader(bytes).error, c.expected) << c.what;
  }
}

// The limit itself is allowed and one byte more is not. The other length stays at 0 in the refused
// cases, so the error names the right field.
TEST(TransportFrame, LengthsAtTheLimitAreAccepted) {
  EXPECT_EQ(ParseRequestHeader(EncodeRequestHeader({1, kMaxFramePayload, kMaxFramePayload})).error, FrameError::None);
  EXPECT_EQ(ParseRequestHeader(EncodeRequestHeader({1, kMaxFramePayload + 1, 0})).error, FrameError::InputTooLong);
  EXPECT_EQ(ParseRequestHeader(EncodeRequestHeader({1, 0, kMaxFramePayload + 1})).error, FrameError::OutputTooLong);
}

// The returned bytes may fill the capacity exactly but not pass it, so 101 into 100 is refused. A
// non-zero status must come without data: {5, 1} fails although one byte would fit.
TEST(TransportFrame, AnswerHeaderIsCheckedAgainstTheRequest) {
  struct Case {
    AnswerHeader answer;
    uint32_t capacity;
    FrameError expected;
  };
  const Case kCases[] = {
      {{0, 100}, 100, FrameError::None},
      {{0, 0}, 0, FrameError::None},
      {{0, 101}, 100, FrameError::ReturnedTooMuch},
      {{5, 0}, 100, FrameError::None},
      {{5, 1}, 100, FrameError::DataWithFailure},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ParseAnswerHeader(EncodeAnswerHeader(c.answer), c.capacity).error, c.expected)
        << c.answer.status << "/" << c.answer.bytesReturned << " of " << c.capacity;
  }
  auto bad = EncodeAnswerHeader({0, 0});
  bad[0] = 'X';
  EXPECT_EQ(ParseAnswerHeader(bad, 10).error, FrameError::BadMagic);
  // Cut to 15 of its 16 bytes, the header still has the wrong magic, yet ShortHeader is reported:
  // the length is checked first.
  EXPECT_EQ(ParseAnswerHeader(std::span(bad).first(15), 10).error, FrameError::ShortHeader);
}

}  // namespace
}  // namespace touchpad_protocol
