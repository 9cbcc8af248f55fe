/*
 * Checks the simulated touchpad at the level of raw buffers. A request is built with its tag and
 * command in the first two bytes, sent through a device opened from the registry, and answered in
 * the same buffer, from byte 1034 on. Answers arrive through the dispatcher, so the helpers pump
 * it before they return. The remaining tests cover refusals, failures set up in advance, and
 * answers held back to be released in a chosen order.
 */
#include "simulated_touchpad/in_memory_touchpad.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "simulated_touchpad/in_memory_device_registry.h"
#include "testing/headless/manual_dispatcher.h"

namespace platform::simulated {
namespace {

const IOControlCode kTouchpadCode(42, 7, IOControlAccessMode::Any, IOControlBufferingMethod::Buffered);

// Reads four bytes with the lowest first, whatever the byte order of the host: FE FF FF FF gives
// 0xFFFFFFFE, which is -2. Each byte is widened to uint32_t before the shift, because shifting a
// promoted int by 24 could reach its sign bit.
int32_t Int32At(const Buffer& buffer, size_t offset) {
  uint32_t bits = 0;
  for (size_t i = 0; i < 4; ++i) bits |= uint32_t{buffer.Bytes()[offset + i]} << (8 * i);
  return static_cast<int32_t>(bits);
}

// The touchpad as the requests see it: opened through the registry, driven
// with real buffers, answers taken on the dispatcher.
class InMemoryTouchpadTest : public testing::Test {
 protected:
  // The members below have their initializers run before this body, so registry and touchpad
  // already exist.
  InMemoryTouchpadTest() { registry->Add("pad", touchpad); }

  // nullptr when the open failed.
  std::shared_ptr<CustomDevice> OpenPad() {
    std::shared_ptr<CustomDevice> device;
    registry->Open("pad", DeviceAccessMode::ReadWrite, DeviceSharingMode::Shared)
        .Then(dispatcher, [&](AsyncResult<std::shared_ptr<CustomDevice>> opened) {
          if (!opened.Failed()) device = opened.Get();
        });
    // The continuation writes to a local by reference, so it has to run before this function
    // returns.
    dispatcher.RunPending();
    return device;
  }

  static std::shared_ptr<Buffer> Request(uint8_t command, uint8_t tag = 0x07) {
    auto buffer = std::make_shared<Buffer>(124814);
    buffer->SetLength(124814);
    // Zeroed so that a nonzero value found later was put there by the test or by the answer.
    std::fill(buffer->Bytes().begin(), buffer->Bytes().end(), uint8_t{0});
    buffer->Bytes()[0] = tag;
    buffer->Bytes()[1] = command;
    return buffer;
  }

  // The failure code, or nullopt when the I/O control succeeded.
  std::optional<int32_t> Send(const std::shared_ptr<Buffer>& buffer, const IOControlCode& code = kTouchpadCode) {
    std::optional<int32_t> failed;
    // Without this flag, a continuation that never ran would leave failed empty and read as
    // success.
    bool done = false;
    // Each call opens the device anew and dereferences the result, so the open must succeed. The
    // buffer is both input and output, which means the answer lands in the caller's request.
    OpenPad()->SendIOControlAsync(code, buffer, buffer).Then(dispatcher, [&](AsyncResult<uint32_t> sent) {
      done = true;
      try {
        sent.Get();
      } catch (const FailureException& failure) {
        failed = failure.Code();
      }
    });
    dispatcher.RunPending();
    EXPECT_TRUE(done);
    return failed;
  }

  headless::ManualDispatcher dispatcher;
  std::shared_ptr<InMemoryDeviceRegistry> registry = std::make_shared<InMemoryDeviceRegistry>();
  std::shared_ptr<InMemoryTouchpad> touchpad = std::make_shared<InMemoryTouchpad>();
};

TEST_F(InMemoryTouchpadTest, AnswersSettingsAndDefaultsFromByte1034) {
  InMemoryTouchpad::Values values{};
  // Starts at -9, so negative values, zero and positive values all pass through the encoding.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int32_t>(i) - 9;
  touchpad->SetSettings(values);
  touchpad->SetDefaults({5});

  auto settings = Request(InMemoryTouchpad::kGetUserData);
  EXPECT_EQ(Send(settings), std::nullopt);
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(Int32At(*settings, 1034 + 4 * i), values[i]) << i;
  // The slot after the last value, at 1034 + 72 = 1106, reads zero.
  EXPECT_EQ(Int32At(*settings, 1034 + 4 * 18), 0);

  auto defaults = Request(InMemoryTouchpad::kGetUIDefaults);
  EXPECT_EQ(Send(defaults), std::nullopt);
  EXPECT_EQ(Int32At(*defaults, 1034), 5);
}

TEST_F(InMemoryTouchpadTest, AnswersTheFeatureBitmasks) {
  // The second mask has just its top bit set, so it comes back as a negative int32_t and is cast
  // before the comparison.
  touchpad->SetUIFunctions(0x1, 0x80000000);
  auto buffer = Request(InMemoryTouchpad::kGetUISupportFunction);
  EXPECT_EQ(Send(buffer), std::nullopt);
  EXPECT_EQ(Int32At(*buffer, 1034), 1);
  EXPECT_EQ(static_cast<uint32_t>(Int32At(*buffer, 1038)), 0x80000000u);
}

TEST_F(InMemoryTouchpadTest, StoresWrittenValuesInItsAnswerOrder) {
  auto buffer = Request(InMemoryTouchpad::kSetUserData);
  const int32_t sent[] = {1, -2, 3, 1, 100, 200, 300, 400};  // on/off first, as a write carries them
  for (size_t i = 0; i < 8; ++i) {
    // Value i starts at byte 10 + 4 * i, lowest byte first: -2 fills bytes 14 to 17 with FE FF FF
    // FF, and the last value, 400, starts at byte 38.
    for (size_t b = 0; b < 4; ++b) buffer->Bytes()[10 + 4 * i + b] = static_cast<uint8_t>(uint32_t(sent[i]) >> (8 * b));
  }
  EXPECT_EQ(Send(buffer), std::nullopt);
  const auto stored = touchpad->Settings();
  EXPECT_EQ(stored[InMemoryTouchpad::kTPOnOff], 1);
  EXPECT_EQ(stored[InMemoryTouchpad::kPalmLevel], -2);
  EXPECT_EQ(stored[InMemoryTouchpad::kStvLevel], 3);
  EXPECT_EQ(stored[InMemoryTouchpad::kSmartAreaEnable], 1);
  EXPECT_EQ(stored[InMemoryTouchpad::kSmartAreaUp], 100);
  EXPECT_EQ(stored[InMemoryTouchpad::kSmartAreaRight], 400);
}

TEST_F(InMemoryTouchpadTest, RefusesWhatItDoesNotUnderstand) {
  // Three refusals follow, each wrong in one respect: the control code, the tag byte, then the
  // command byte.
  const IOControlCode otherCode(42, 8, IOControlAccessMode::Any, IOControlBufferingMethod::Buffered);
  EXPECT_EQ(Send(Request(InMemoryTouchpad::kGetUserData), otherCode), failure::kInvalidArgument);
  EXPECT_EQ(Send(Request(InMemoryTouchpad::kGetUserData, 0x08)), failure::kInvalidArgument);
  EXPECT_EQ(Send(Request(0x3B)), failure::kInvalidArgument);
  EXPECT_EQ(touchpad->Requests().size(), 3u);  // still recorded
}

TEST_F(InMemoryTouchpadTest, FailsOpensAndIOControlsOnRequest) {
  // Opens are counted from one, and only the second fails; the third works again.
  touchpad->FailOpenNumber(2, failure::kAccessDenied);
  EXPECT_NE(OpenPad(), nullptr);
  EXPECT_EQ(OpenPad(), nullptr);
  EXPECT_NE(OpenPad(), nullptr);

  touchpad->FailIOControl(failure::FromErrno(5));
  EXPECT_EQ(Send(Request(InMemoryTouchpad::kGetUserData)), failure::FromErrno(5));
  // An empty optional clears the failure, so the next request is answered normally.
  touchpad->FailIOControl(std::nullopt);
  EXPECT_EQ(Send(Request(InMemoryTouchpad::kGetUserData)), std::nullopt);

  std::optional<int32_t> unknown;
  // An identifier that was never added fails in the registry, with a code of its own.
  registry->Open("elsewhere", DeviceAccessMode::ReadWrite, DeviceSharingMode::Shared)
      .Then(dispatcher, [&](AsyncResult<std::shared_ptr<CustomDevice>> opened) {
        try {
          opened.Get();
        } catch (const FailureException& failure) {
          unknown = failure.Code();
        }
      });
  dispatcher.RunPending();
  EXPECT_EQ(unknown, failure::kDeviceNotFound);
}

TEST_F(InMemoryTouchpadTest, HeldAnswersWaitForTheirRelease) {
  touchpad->SetSetting(InMemoryTouchpad::kPalmLevel, 4);
  touchpad->HoldAnswers(true);
  auto device = OpenPad();
  std::vector<uint8_t> answered;
  for (uint8_t command :
       {InMemoryTouchpad::kGetUserData, InMemoryTouchpad::kGetUISupportFunction, InMemoryTouchpad::kDeviceCommand}) {
    auto buffer = Request(command);
    // The command is captured by value because the loop variable is gone by the time the
    // continuation runs.
    device->SendIOControlAsync(kTouchpadCode, buffer, buffer)
        .Then(dispatcher, [&answered, command](AsyncResult<uint32_t>) { answered.push_back(command); });
  }
  dispatcher.RunPending();
  EXPECT_TRUE(answered.empty());
  EXPECT_EQ(touchpad->HeldAnswerCount(), 3u);

  // Releasing by command takes an answer out of turn. Nothing is held for kGetUIDefaults, so the
  // next call returns false and two of the three answers remain.
  EXPECT_TRUE(touchpad->ReleaseAnswer(InMemoryTouchpad::kGetUISupportFunction));
  EXPECT_FALSE(touchpad->ReleaseAnswer(InMemoryTouchpad::kGetUIDefaults));
  EXPECT_EQ(touchpad->ReleaseAnswers(), 2u);
  dispatcher.RunPending();
  // The feature answer, released first, leads although it was requested second; the other two
  // follow in the order they were sent.
  EXPECT_EQ(answered, (std::vector<uint8_t>{0x3D, 0x39, 0x3A}));
}

}  // namespace
}  // namespace platform::simulated
