/*
 * Calls AnswerCommand directly on a DeviceModel and checks the status, the output bytes and the
 * accepted write that come back. Requests are built as raw bytes by Request and WriteRequest, and
 * answers are read with At, while ExpectZeroOutside covers the bytes around the expected values.
 * The fixture gives each test a fresh model, so a test may change it freely. Successful answers
 * are as long as the capacity asked for; refused ones carry an errno and no data.
 */
#include "emulator/command_answer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace touchpad_emulator {
namespace {

constexpr uint32_t kBufferSize = 124814;

// Reads four bytes, lowest first, and does no bounds check, so the offset must leave four bytes in
// the answer. Widening to uint32_t before the shift keeps a top byte of 0x80 or more from
// overflowing an int.
int32_t At(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= uint32_t{bytes[offset + i]} << (8 * i);
  return static_cast<int32_t>(v);
}

std::vector<uint8_t> Request(uint8_t command, size_t size = kBufferSize) {
  std::vector<uint8_t> bytes(size, 0);
  if (size > 0) bytes[0] = 0x07;
  if (size > 1) bytes[1] = command;
  return bytes;
}

// The constant is a parameter so that a test can send a write that is complete but lacks the
// required 1 at offset 6.
std::vector<uint8_t> WriteRequest(const WritableSettings& s, int32_t constant = 1) {
  auto bytes = Request(0x38);
  auto put = [&](size_t offset, int32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  };
  put(6, constant);
  for (size_t i = 0; i < kWritableCount; ++i) put(10 + 4 * i, s[i]);
  return bytes;
}

// Only the named bytes may be non-zero in an answer.
void ExpectZeroOutside(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The range is half open: 1034 to 1106 skips the 18 values and checks byte 1106 again.
    if (i >= from && i < to) continue;
    // ASSERT leaves this helper at the first wrong byte, which avoids a failure message for each
    // of many thousands; the calling test still continues.
    ASSERT_EQ(bytes[i], 0) << "byte " << i;
  }
}

class CommandAnswerTest : public testing::Test {
 protected:
  // Nearly all values differ, so a value in the wrong slot shows. Both bitmasks have their top bit
  // set, which tests that they pass through the signed At unchanged.
  CommandAnswerTest() {
    for (size_t i = 0; i < kUserValueCount; ++i) model.factory[i] = static_cast<int32_t>(100 + i);
    model.current = {1, 3, 4, 0, 10, 20, 30, 40};
    model.tpUISupportFunction = 0x80000001;
    model.psUISupportFunction = 0xFEDCBA98;
  }
  DeviceModel model;
};

TEST_F(CommandAnswerTest, GetUserDataAnswersTheCurrentValuesInAnswerOrder) {
  const auto answer = AnswerCommand(model, kTouchpadControlCode, Request(0x39), kBufferSize);
  ASSERT_EQ(answer.status, 0u);
  ASSERT_EQ(answer.output.size(), kBufferSize);
  // The first seven are the current settings without the leading on/off flag. Slots 7 to 13, 15
  // and 17 pass the factory values through, while 14 and 16 read 1 where the factory would give
  // 114 and 116.
  const int32_t expected[18] = {3, 4, 0, 10, 20, 30, 40, 107, 108, 109, 110, 111, 112, 113, 1, 115, 1, 117};
  for (size_t i = 0; i < 18; ++i) EXPECT_EQ(At(answer.output, 1034 + 4 * i), expected[i]) << "value " << i;
  ExpectZeroOutside(answer.output, 1034, 1106);
}

TEST_F(CommandAnswerTest, GetUIDefaultsAnswersTheFactoryValuesWithTheBiosStatus) {
  // With the flag off the status slot must read 0, which cannot be mistaken for its factory value.
  // It also shows that the defaults stay readable while edits are forbidden.
  model.biosAllowsEdits = false;
  const auto answer = AnswerCommand(model, kTouchpadControlCode, Request(0x3C), kBufferSize);
  ASSERT_EQ(answer.status, 0u);
  for (size_t i = 0; i < 18; ++i) {
    EXPECT_EQ(At(answer.output, 1034 + 4 * i), i == kBiosStatusIndex ? 0 : static_cast<int32_t>(100 + i));
  }
  ExpectZeroOutside(answer.output, 1034, 1106);
}

TEST_F(CommandAnswerTest, GetUISupportFunctionAnswersBothBitmasks) {
  const auto answer = AnswerCommand(model, kTouchpadControlCode, Request(0x3D), kBufferSize);
  ASSERT_EQ(answer.status, 0u);
  EXPECT_EQ(static_cast<uint32_t>(At(answer.output, 1034)), 0x80000001u);
  EXPECT_EQ(static_cast<uint32_t>(At(answer.output, 1038)), 0xFEDCBA98u);
  ExpectZeroOutside(answer.output, 1034, 1042);
}

TEST_F(CommandAnswerTest, WriteAndDeviceCommandAnswerZerosOfTheWholeCapacity) {
  // The margin of 10000 against an opposite one of 0 is the largest accepted; the refusal table
  // below has 10001.
  for (const auto& input : {WriteRequest({0, 3, 4, 1, 0, 0, 10000, 0}), Request(0x3A)}) {
    const auto answer = AnswerCommand(model, kTouchpadControlCode, input, 5000);
    ASSERT_EQ(answer.status, 0u);
    EXPECT_EQ(answer.output, std::vector<uint8_t>(5000, 0));
  }
}

TEST_F(CommandAnswerTest, AnAcceptedWriteIsHandedBackInItsOwnOrder) {
  const WritableSettings sent = {0, 3, 4, 1, 100, 200, 300, 400};
  const auto answer = AnswerCommand(model, kTouchpadControlCode, WriteRequest(sent), kBufferSize);
  ASSERT_TRUE(answer.accepted);
  EXPECT_EQ(*answer.accepted, sent);
}

TEST_F(CommandAnswerTest, RefusedRequestsCarryTheirErrnoAndNoData) {
  struct Case {
    const char* what;
    uint32_t code;
    std::vector<uint8_t> input;
    uint32_t capacity;
    uint32_t status;
  };
  auto unknownTag = Request(0x39);
  unknownTag[0] = 0x08;
  // Most limits are tried one step beyond the edge: 1105 bytes where 1106 are needed, level 5
  // where 4 is the highest. The margins 6000 and 4001 are each in range, but their sum of 10001
  // exceeds the pad's 10000.
  const Case kCases[] = {
      {"other control code", 0x002A0020, Request(0x39), kBufferSize, ENOTTY},
      {"unknown command", kTouchpadControlCode, Request(0x3B), kBufferSize, EINVAL},
      {"unknown tag", kTouchpadControlCode, unknownTag, kBufferSize, EINVAL},
      {"empty input", kTouchpadControlCode, {}, kBufferSize, EINVAL},
      {"one byte input", kTouchpadControlCode, Request(0x39, 1), kBufferSize, EINVAL},
      {"read into too small an output", kTouchpadControlCode, Request(0x39), 1105, EINVAL},
      {"bitmasks into too small an output", kTouchpadControlCode, Request(0x3D), 1041, EINVAL},
      {"write too short", kTouchpadControlCode, Request(0x38, 41), kBufferSize, EINVAL},
      {"write without the constant 1", kTouchpadControlCode, WriteRequest({1, 0, 0, 0, 0, 0, 0, 0}, 0), kBufferSize,
       EINVAL},
      {"flag 2", kTouchpadControlCode, WriteRequest({2, 0, 0, 0, 0, 0, 0, 0}), kBufferSize, EINVAL},
      {"negative level", kTouchpadControlCode, WriteRequest({1, -1, 0, 0, 0, 0, 0, 0}), kBufferSize, EINVAL},
      {"palm level above 4", kTouchpadControlCode, WriteRequest({1, 5, 0, 0, 0, 0, 0, 0}), kBufferSize, EINVAL},
      {"STV level above 4", kTouchpadControlCode, WriteRequest({1, 0, 5, 0, 0, 0, 0, 0}), kBufferSize, EINVAL},
      {"STV level negative", kTouchpadControlCode, WriteRequest({1, 0, -1, 0, 0, 0, 0, 0}), kBufferSize, EINVAL},
      {"margins overlap", kTouchpadControlCode, WriteRequest({1, 0, 0, 0, 6000, 4001, 0, 0}), kBufferSize, EINVAL},
      {"margin beyond the pad", kTouchpadControlCode, WriteRequest({1, 0, 0, 0, 0, 0, 10001, 0}), kBufferSize, EINVAL},
      {"output beyond the transport limit", kTouchpadControlCode, Request(0x39), 1048577, EINVAL},
  };
  for (const auto& c : kCases) {
    const auto answer = AnswerCommand(model, c.code, c.input, c.capacity);
    EXPECT_EQ(answer.status, c.status) << c.what;
    EXPECT_TRUE(answer.output.empty()) << c.what;
    EXPECT_FALSE(answer.accepted) << c.what;
  }
}

TEST_F(CommandAnswerTest, WritesAreRefusedWhileTheBiosForbidsEdits) {
  model.biosAllowsEdits = false;
  // This write is valid in itself, so EACCES can only come from the BIOS flag.
  const auto answer = AnswerCommand(model, kTouchpadControlCode, WriteRequest({1, 0, 0, 0, 0, 0, 0, 0}), kBufferSize);
  EXPECT_EQ(answer.status, static_cast<uint32_t>(EACCES));
  EXPECT_FALSE(answer.accepted);
  // The device command still succeeds, so the flag does not block every command.
  EXPECT_EQ(AnswerCommand(model, kTouchpadControlCode, Request(0x3A), kBufferSize).status, 0u);
}

}  // namespace
}  // namespace touchpad_emulator
