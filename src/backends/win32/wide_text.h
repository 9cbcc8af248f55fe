#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// The platform's strings are UTF-8; Windows takes UTF-16. Invalid sequences
// become U+FFFD either way.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace platform::win32
