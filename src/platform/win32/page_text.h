#pragma once

#include <string>

namespace platform::win32 {

// A text of the executable's string table in the user's UI language (the
// system picks the table); empty when there is none.
std::wstring PageText(unsigned id);

}  // namespace platform::win32
