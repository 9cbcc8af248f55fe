/* The interface class the touchpad's driver publishes. Plain C as well as
 * C++: the test driver's kernel side includes it, and run.sh reads the text
 * from this line. */
#ifndef ORVANE_PROTOCOL_INTERFACE_CLASS_H
#define ORVANE_PROTOCOL_INTERFACE_CLASS_H

#define ORVANE_TOUCHPAD_INTERFACE_CLASS "{0535cf14-aba0-45a4-8317-e9176e7a4f70}"
#define ORVANE_TOUCHPAD_INTERFACE_CLASS_W L"" ORVANE_TOUCHPAD_INTERFACE_CLASS

#ifdef __cplusplus
#include <cstdint>

namespace touchpad_protocol {

// A class's fields as a GUID holds them, without the Windows headers.
struct ClassFields {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};
};

// Not constexpr: reached only for a malformed text, which then does not build.
void MalformedClassText();

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" read at compile time (without a
// throw: the kernel build has no exceptions).
consteval ClassFields ClassFieldsOf(const char (&text)[39]) {
  auto digit = [](char c) -> uint32_t {
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
    MalformedClassText();
    return 0;
  };
  auto hex = [&](int from, int count) {
    uint32_t value = 0;
    for (int i = from; i < from + count; ++i) value = value << 4 | digit(text[i]);
    return value;
  };
  if (text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' || text[37] != '}')
    MalformedClassText();
  ClassFields fields;
  fields.data1 = hex(1, 8);
  fields.data2 = static_cast<uint16_t>(hex(10, 4));
  fields.data3 = static_cast<uint16_t>(hex(15, 4));
  constexpr int kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) fields.data4[i] = static_cast<uint8_t>(hex(kByteAt[i], 2));
  return fields;
}

inline constexpr ClassFields kTouchpadInterfaceClassFields = ClassFieldsOf(ORVANE_TOUCHPAD_INTERFACE_CLASS);

}  // namespace touchpad_protocol
#endif

#endif
