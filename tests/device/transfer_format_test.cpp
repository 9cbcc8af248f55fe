/*
 * Pins the byte layout of touchpad requests and answers. BuildRequest is checked by reading its
 * raw bytes back, the decoders by feeding them answers assembled here, and one test joins the two
 * directions. The helpers spell out little-endian order byte by byte, so the expectations don't
 * depend on the host. Requests and answers order the same fields differently: TPOnOff comes first
 * in a request but at index 16 of an answer.
 */
#include "device/transfer_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/failure.h"

namespace OrvaneTouchpad {
namespace {

using Bytes = std::vector<uint8_t>;

// Each byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted by 24
// as a plain int would run into the sign bit. Bytes FE FF FF FF give 0xFFFFFFFE, which the cast
// turns into -2.
int32_t Int32At(const Bytes& bytes, size_t offset) {
  uint32_t bits = 0;
  for (size_t i = 0; i < 4; ++i) bits |= uint32_t{bytes[offset + i]} << (8 * i);
  return static_cast<int32_t>(bits);
}

void PutUInt32(Bytes& bytes, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Offsets whose bytes are not zero, so a stray byte anywhere shows up.
std::vector<size_t> NonZeroOffsets(const Bytes& bytes) {
  std::vector<size_t> offsets;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] != 0) offsets.push_back(i);
  return offsets;
}

// 0x002A001C is 0x2A shifted left by 16 plus 7 shifted left by 2 (0x1C); buffered method and any
// access add no bits. The second check wants the same object from both calls, not an equal copy.
TEST(TouchpadControlCode, IsDeviceType42Function7BufferedAnyAccess) {
  EXPECT_EQ(TouchpadControlCode().ControlCode(), 0x002A001Cu);
  EXPECT_EQ(&TouchpadControlCode(), &TouchpadControlCode());
}

TEST(BuildRequest, ReadCommandsCarryOnlyTheirHeader) {
  constexpr TouchpadCommand kCommands[] = {TouchpadCommand::GetUserData, TouchpadCommand::DeviceCommand,
                                           TouchpadCommand::GetUIDefaults, TouchpadCommand::GetUISupportFunction};
  for (TouchpadCommand command : kCommands) {
    Bytes buffer(TransferBufferSize, 0xAA);  // leftovers of an earlier answer must go
    BuildRequest(buffer, command);
    EXPECT_EQ(buffer[0], 0x07);
    EXPECT_EQ(buffer[1], static_cast<uint8_t>(command));
    EXPECT_THAT(NonZeroOffsets(buffer), testing::ElementsAre(0, 1)) << "command " << int(command);
  }
}

TEST(BuildRequest, HeaderWordsAreLittleEndian) {
  constexpr struct {
    TouchpadCommand command;
    uint16_t word;
  } kCases[] = {{TouchpadCommand::SetUserData, 0x3807},
                {TouchpadCommand::GetUserData, 0x3907},
                {TouchpadCommand::DeviceCommand, 0x3A07},
                {TouchpadCommand::GetUIDefaults, 0x3C07},
                {TouchpadCommand::GetUISupportFunction, 0x3D07}};
  for (auto [command, word] : kCases) {
    Bytes buffer(TransferBufferSize);
    // The record is passed with every command because SetUserData throws without one, while the
    // read commands must ignore it.
    BuildRequest(buffer, command, UserData{});
    EXPECT_EQ(buffer[0] | (buffer[1] << 8), word);
  }
}

TEST(BuildRequest, SetUserDataCarriesTheFirstEightFieldsFromByte10) {
  UserData data;
  data.TPOnOff = true;
  data.Palm_Level = -2;
  data.STV_Level = 7;
  data.SmartArea_Enable = false;
  data.SmartArea_Up_range = 1500;
  data.SmartArea_Down_range = -1;
  data.SmartArea_Left_range = 0x12345678;
  data.SmartArea_Right_range = 2500;
  // Carried fields are never sent.
  data.UserFlag7 = true;
  data.UserValue8 = 99;
  data.uBIOS_TP_Status = true;
  data.UserFlag17 = true;

  Bytes buffer(TransferBufferSize, 0xAA);
  BuildRequest(buffer, TouchpadCommand::SetUserData, data);

  EXPECT_EQ(buffer[0], 0x07);
  EXPECT_EQ(buffer[1], 0x38);
  // Field n sits at 10 + 4 * n, so Palm_Level (1) is at 14 and SmartArea_Right_range (7) at 38.
  constexpr struct {
    size_t offset;
    int32_t value;
  } kFields[] = {{2, 0},  {6, 1},     {10, 1},  {14, -2},         {18, 7},
                 {22, 0}, {26, 1500}, {30, -1}, {34, 0x12345678}, {38, 2500}};
  for (auto [offset, value] : kFields) EXPECT_EQ(Int32At(buffer, offset), value) << "offset " << offset;
  EXPECT_EQ(buffer[14], 0xFE);  // two's complement, low byte first
  EXPECT_EQ(buffer[34], 0x78);
  // Eight four-byte fields from offset 10 end at 42. A nonzero byte beyond that is a leftover of
  // the 0xAA fill or a field that must not be sent.
  for (size_t offset : NonZeroOffsets(buffer)) EXPECT_LT(offset, 42u);
}

TEST(BuildRequest, SetUserDataSendsFlagsAsOneOrZero) {
  UserData data;
  data.SmartArea_Enable = true;
  Bytes buffer(TransferBufferSize);
  BuildRequest(buffer, TouchpadCommand::SetUserData, data);
  EXPECT_EQ(Int32At(buffer, 10), 0);
  EXPECT_EQ(Int32At(buffer, 22), 1);
}

TEST(BuildRequest, RefusesWhatItCannotBuild) {
  // One byte short of the 42 that a SetUserData request fills. The second case has the room but no
  // record, and must fail too.
  Bytes shortBuffer(41);
  EXPECT_THROW(BuildRequest(shortBuffer, TouchpadCommand::SetUserData, UserData{}), platform::FailureException);
  Bytes buffer(TransferBufferSize);
  EXPECT_THROW(BuildRequest(buffer, TouchpadCommand::SetUserData), platform::FailureException);
}

// An answer filled value by value in the driver's order, header left as sent.
Bytes UserDataAnswer(const std::vector<uint32_t>& values) {
  // Values the caller omits stay zero. PutUInt32 checks no bounds, so the list must fit behind
  // AnswerValuesOffset.
  Bytes buffer(TransferBufferSize);
  buffer[0] = 0x07;
  buffer[1] = 0x39;
  for (size_t i = 0; i < values.size(); ++i) PutUInt32(buffer, AnswerValuesOffset + 4 * i, values[i]);
  return buffer;
}

TEST(DecodeUserData, ReadsEighteenValuesInAnswerOrder) {
  // The integers all differ, so two swapped slots fail the test. Flags such as 0x100 and 0x10000
  // have an empty low byte, which a decoder reading one byte would take for false.
  const Bytes answer =
      UserDataAnswer({static_cast<uint32_t>(-3), 4, 2, 1000, 2000, static_cast<uint32_t>(-5), 4000, 0xFFFFFFFF, 8,
                      static_cast<uint32_t>(-9), 0x100, 0x80000000, 1, 0, 0x7, 0, 0xFFFFFFFF, 0x10000});
  const UserData data = DecodeUserData(answer);

  EXPECT_EQ(data.Palm_Level, -3);
  EXPECT_EQ(data.STV_Level, 4);
  EXPECT_TRUE(data.SmartArea_Enable);  // 2 counts as true
  EXPECT_EQ(data.SmartArea_Up_range, 1000);
  EXPECT_EQ(data.SmartArea_Down_range, 2000);
  EXPECT_EQ(data.SmartArea_Left_range, -5);
  EXPECT_EQ(data.SmartArea_Right_range, 4000);
  EXPECT_TRUE(data.UserFlag7);
  EXPECT_EQ(data.UserValue8, 8);
  EXPECT_EQ(data.UserValue9, -9);
  EXPECT_TRUE(data.UserFlag10);  // only the second byte set
  EXPECT_TRUE(data.UserFlag11);  // only the top bit set
  EXPECT_TRUE(data.UserFlag12);
  EXPECT_FALSE(data.UserFlag13);
  EXPECT_TRUE(data.uBIOS_TP_Status);
  EXPECT_FALSE(data.UserFlag15);
  EXPECT_TRUE(data.TPOnOff);
  EXPECT_TRUE(data.UserFlag17);  // only the third byte set
}

TEST(DecodeUserData, EachFlagReadsItsOwnSlot) {
  constexpr struct {
    size_t index;
    bool UserData::*flag;
  } kFlags[] = {{2, &UserData::SmartArea_Enable}, {7, &UserData::UserFlag7},   {10, &UserData::UserFlag10},
                {11, &UserData::UserFlag11},      {12, &UserData::UserFlag12}, {13, &UserData::UserFlag13},
                {14, &UserData::uBIOS_TP_Status}, {15, &UserData::UserFlag15}, {16, &UserData::TPOnOff},
                {17, &UserData::UserFlag17}};
  for (auto [index, flag] : kFlags) {
    std::vector<uint32_t> values(18, 0);
    values[index] = 0xFFFFFFFF;
    UserData expected;
    expected.*flag = true;
    // Comparing the whole record, not just the one flag, also catches a slot that sets a second
    // field.
    EXPECT_EQ(DecodeUserData(UserDataAnswer(values)), expected) << "answer index " << index;
  }
}

TEST(DecodeUserData, AllZeroAnswerGivesAnAllZeroRecord) {
  EXPECT_EQ(DecodeUserData(Bytes(TransferBufferSize)), UserData{});
}

TEST(DecodeUserData, LooksOnlyAtTheValueBytes) {
  Bytes answer(TransferBufferSize, 0xFF);
  for (size_t offset = AnswerValuesOffset; offset < AnswerValuesOffset + 72; ++offset) answer[offset] = 0;
  EXPECT_EQ(DecodeUserData(answer), UserData{});
}

TEST(DecodeUserData, NegativeValuesRoundTripThroughAWrite) {
  // Palm_Level moves from request offset 14 to answer index 0, and SmartArea_Right_range from
  // offset 38 to index 6.
  UserData sent;
  sent.Palm_Level = -1;
  sent.SmartArea_Right_range = INT32_MIN;
  Bytes request(TransferBufferSize);
  BuildRequest(request, TouchpadCommand::SetUserData, sent);
  // A driver keeps the values it is given and answers them in its own order.
  const UserData back = DecodeUserData(UserDataAnswer(
      {static_cast<uint32_t>(Int32At(request, 14)), 0, 0, 0, 0, 0, static_cast<uint32_t>(Int32At(request, 38))}));
  EXPECT_EQ(back.Palm_Level, -1);
  EXPECT_EQ(back.SmartArea_Right_range, INT32_MIN);
}

TEST(DecodeUIFunctions, ReadsTwoUnsignedMasks) {
  // Masks with the top bit set would come out negative if they were read as signed values.
  constexpr struct { uint32_t tp, ps; } kCases[] = {{1, 0}, {0, 0xFFFFFFFF}, {0xFFFFFFFE, 0x80000001}, {0, 0}};
  for (auto [tp, ps] : kCases) {
    Bytes answer(TransferBufferSize);
    PutUInt32(answer, 1034, tp);
    PutUInt32(answer, 1038, ps);
    EXPECT_EQ(DecodeUIFunctions(answer), (UIFunctions{tp, ps}));
  }
}

// Each limit is the end of the last value read: 1034 + 18 * 4 = 1106 for the user data and 1034 +
// 2 * 4 = 1042 for the masks.
TEST(Decoders, RefuseABufferTooShortForTheAnswer) {
  EXPECT_THROW(DecodeUserData(Bytes(1105)), platform::FailureException);
  EXPECT_NO_THROW(DecodeUserData(Bytes(1106)));
  EXPECT_THROW(DecodeUIFunctions(Bytes(1041)), platform::FailureException);
  EXPECT_NO_THROW(DecodeUIFunctions(Bytes(1042)));
}

}  // namespace
}  // namespace OrvaneTouchpad
