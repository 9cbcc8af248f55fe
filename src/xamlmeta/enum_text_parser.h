#pragma once

#include <cstdint>
#include <string>

namespace XamlTypeInfo::InfoProvider {

class XamlUserType;

// Turns markup text into a value of the enumeration `type`: comma-separated
// value names or decimal numbers, ORed together. Fails with kInvalidArgument
// for an empty text, a piece that is neither, or a number outside the signed
// 32-bit range.
uint32_t ParseEnumText(const XamlUserType& type, const std::string& text);

}  // namespace XamlTypeInfo::InfoProvider
