#include "platform/win32/page_text.h"

#include <windows.h>

namespace platform::win32 {

std::wstring PageText(unsigned id) {
  const wchar_t* text = nullptr;
  // A zero length asks for a pointer into the resource itself.
  const int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

}  // namespace platform::win32
