// The headless tests stand in the in-memory touchpad for the emulator; both
// must answer the same requests with the same bytes, or a page test passes
// against a driver that does not exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "emulator/command_answer.h"
#include "platform/buffer.h"
#include "platform/failure.h"
#include "platform/io_control_code.h"
#include "simulated_touchpad/in_memory_touchpad.h"
#include "testing/headless/manual_dispatcher.h"

namespace touchpad_emulator {
namespace {

using Bytes = std::vector<uint8_t>;
using platform::simulated::InMemoryTouchpad;

// Serves as the default request size and as the capacity of most cases. A settings answer ends at
// byte 1106, so the long tail behind it is compared too.
constexpr uint32_t kBufferSize = 124814;

// A size of 0 or 1 leaves out the tag or the command, which is how the truncated inputs are made.
Bytes Request(uint8_t command, size_t size = kBufferSize) {
  Bytes bytes(size, 0);
  if (size > 0) bytes[0] = 0x07;
  if (size > 1) bytes[1] = command;
  return bytes;
}

// The value 1 goes to offset 6 and the eight settings follow from offset 10, so the last one fills
// bytes 38 to 41 and a complete write needs 42 bytes.
Bytes WriteRequest(const WritableSettings& settings, size_t size = kBufferSize) {
  Bytes bytes = Request(0x38, size);
  auto put = [&](size_t offset, int32_t value) {
    // Stops at the end of the vector, so a request of 41 bytes loses just the top byte of its last
    // setting.
    for (size_t i = 0; i < 4 && offset + i < size; ++i) {
      bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
  };
  put(6, 1);
  for (size_t i = 0; i < settings.size(); ++i) put(10 + 4 * i, settings[i]);
  return bytes;
}

// Holds only what both sides can be compared on. The emulator's errno is reduced to success or
// failure.
struct Outcome {
  bool succeeded = false;
  Bytes output;  // the first `capacity` bytes on success
};

class AnswerAgreementTest : public testing::Test {
 protected:
  AnswerAgreementTest() {
    // Factory values from 100 up differ from the current ones set below, so an answer that mixes
    // up the two sets shows.
    for (size_t i = 0; i < kUserValueCount; ++i) model.factory[i] = static_cast<int32_t>(100 + i);
    model.current = {1, 3, 4, 0, 10, 20, 30, 40};
    model.tpUISupportFunction = 0x80000001;
    model.psUISupportFunction = 0xFEDCBA98;
    touchpad->SetSettings(CurrentValues(model));
    touchpad->SetDefaults(DefaultValues(model));
    touchpad->SetUIFunctions(model.tpUISupportFunction, model.psUISupportFunction);
  }

  Outcome FromEmulator(uint32_t code, const Bytes& input, uint32_t capacity) {
    CommandAnswer answer = AnswerCommand(model, code, input, capacity);
    // AnswerCommand hands an accepted write back, and storing it here lets the next read see it,
    // as the in-memory touchpad keeps its own state between requests.
    if (answer.accepted) model.current = *answer.accepted;
    return {answer.status == 0, std::move(answer.output)};
  }

  // The output buffer is larger than the capacity the request names, as an
  // application's reused buffer may be: only its Length is the driver's.
  Outcome FromInMemory(uint32_t code, const Bytes& input, uint32_t capacity) {
    auto in = std::make_shared<platform::Buffer>(static_cast<uint32_t>(input.size()));
    in->SetLength(static_cast<uint32_t>(input.size()));
    std::ranges::copy(input, in->Bytes().begin());
    // With a capacity of 1105 this buffer has room for 1169 bytes, so the 1106-byte settings
    // answer would fit; only the Length can make the driver refuse it.
    auto out = std::make_shared<platform::Buffer>(capacity + 64);
    std::ranges::fill(out->Bytes(), uint8_t{0});
    out->SetLength(capacity);
    // The device type comes from the upper 16 bits and the function from bits 2 to 13: 0x002A0020
    // gives 0x2A and 8. The access and method bits are not copied from the code but fixed.
    const platform::IOControlCode ioControl(
        static_cast<uint16_t>(code >> 16), static_cast<uint16_t>((code >> 2) & 0xFFF),
        platform::IOControlAccessMode::Any, platform::IOControlBufferingMethod::Buffered);
    std::optional<Outcome> outcome;
    touchpad->Open().Then(dispatcher, [&](platform::AsyncResult<std::shared_ptr<platform::CustomDevice>> opened) {
      opened.Get()->SendIOControlAsync(ioControl, in, out).Then(dispatcher, [&](platform::AsyncResult<uint32_t> sent) {
        try {
          sent.Get();
          // Takes the whole capacity instead of the returned count, so the emulator's output must
          // have exactly that size, zeros included.
          outcome = Outcome{true, Bytes(out->Bytes().begin(), out->Bytes().begin() + capacity)};
        } catch (const platform::FailureException& failure) {
          // Another failure code fails the test, yet an outcome is still recorded so that the
          // comparison can go on.
          EXPECT_EQ(failure.Code(), platform::failure::kInvalidArgument);
          outcome = Outcome{};
        }
      });
    });
    // The callbacks hold references to locals of this function, so they have to run before it
    // returns.
    dispatcher.RunPending();
    EXPECT_TRUE(outcome.has_value());
    return outcome.value_or(Outcome{});
  }

  DeviceModel model;
  platform::headless::ManualDispatcher dispatcher;
  std::shared_ptr<InMemoryTouchpad> touchpad = std::make_shared<InMemoryTouchpad>();
};

// Both sides keep their state across the table, so the order of the rows matters: each "settings
// after" row shows whether the write before it was stored alike. Agreement is all that is checked
// here, not which answer is right.
TEST_F(AnswerAgreementTest, BothAnswerEveryRequestWithTheSameBytes) {
  struct Case {
    const char* what;
    uint32_t code;
    Bytes input;
    uint32_t capacity;
  };
  auto untagged = Request(0x39);
  untagged[0] = 0x08;
  const Case kCases[] = {
      {"settings", kTouchpadControlCode, Request(0x39), kBufferSize},
      {"defaults", kTouchpadControlCode, Request(0x3C), kBufferSize},
      {"bitmasks", kTouchpadControlCode, Request(0x3D), kBufferSize},
      {"device command", kTouchpadControlCode, Request(0x3A), kBufferSize},
      {"settings into just enough", kTouchpadControlCode, Request(0x39, 2), 1106},
      {"settings into one byte too few", kTouchpadControlCode, Request(0x39, 2), 1105},
      {"bitmasks into just enough", kTouchpadControlCode, Request(0x3D, 2), 1042},
      {"bitmasks into one byte too few", kTouchpadControlCode, Request(0x3D, 2), 1041},
      {"write", kTouchpadControlCode, WriteRequest({0, 2, 1, 1, 100, 200, 300, 400}), kBufferSize},
      {"settings after the write", kTouchpadControlCode, Request(0x39), kBufferSize},
      {"write of just its bytes", kTouchpadControlCode, WriteRequest({1, 4, 0, 0, 0, 0, 0, 0}, 42), 0},
      {"settings after the short write", kTouchpadControlCode, Request(0x39), kBufferSize},
      {"write one byte short", kTouchpadControlCode, WriteRequest({1, 1, 1, 1, 1, 1, 1, 1}, 41), kBufferSize},
      {"unknown command", kTouchpadControlCode, Request(0x3B), kBufferSize},
      {"untagged", kTouchpadControlCode, untagged, kBufferSize},
      {"empty input", kTouchpadControlCode, {}, kBufferSize},
      {"one byte input", kTouchpadControlCode, Request(0x39, 1), kBufferSize},
      {"other control code", 0x002A0020, Request(0x39), kBufferSize},
  };
  for (const auto& c : kCases) {
    const Outcome inMemory = FromInMemory(c.code, c.input, c.capacity);
    const Outcome emulator = FromEmulator(c.code, c.input, c.capacity);
    EXPECT_EQ(inMemory.succeeded, emulator.succeeded) << c.what;
    EXPECT_EQ(inMemory.output, emulator.output) << c.what;
  }
}

}  // namespace
}  // namespace touchpad_emulator
