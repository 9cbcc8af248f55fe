// Whatever a driver leaves in the transfer buffer goes through the answer
// decoders: they may refuse a short buffer, and must do nothing else amiss.

#include <cstdint>
#include <span>
#include <vector>

#include "device/transfer_format.h"
#include "fuzz_check.h"
#include "platform/failure.h"

using namespace OrvaneTouchpad;

namespace {

constexpr size_t kUserDataEnd = AnswerValuesOffset + 18 * 4;
constexpr size_t kUIFunctionsEnd = AnswerValuesOffset + 2 * 4;

// The answer's values sit at AnswerValuesOffset; most inputs are far shorter,
// so each is also tried placed just before the values.
template <class Decode>
void Try(std::span<const uint8_t> buffer, size_t needed, Decode decode) {
  bool refused = false;
  try {
    decode(buffer);
  } catch (const platform::FailureException& e) {
    FUZZ_CHECK(e.Code() == platform::failure::kInvalidArgument);
    refused = true;
  }
  FUZZ_CHECK(refused == (buffer.size() < needed));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> raw(data, size);
  std::vector<uint8_t> placed(AnswerValuesOffset, 0);
  placed.insert(placed.end(), data, data + size);
  for (std::span<const uint8_t> buffer : {raw, std::span<const uint8_t>(placed)}) {
    Try(buffer, kUserDataEnd, [](auto b) { (void)DecodeUserData(b); });
    Try(buffer, kUIFunctionsEnd, [](auto b) { (void)DecodeUIFunctions(b); });
  }
  if (placed.size() >= kUIFunctionsEnd) {
    const UIFunctions functions = DecodeUIFunctions(placed);
    FUZZ_CHECK(functions.TPUISupportFunction ==
               (uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24));
  }
  return 0;
}
