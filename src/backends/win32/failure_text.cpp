// FailureText on Windows: the system's own message for the code, in the
// user's language.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/failure.h"

namespace platform {
namespace {
std::string Utf8(const wchar_t* text, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (length > 0 && text) {
    DWORD end = length;
    // The system ends its messages with a line break, which the banner's
    // line does not want.
    while (end > 0 && (text[end - 1] == L'\r' || text[end - 1] == L'\n' || text[end - 1] == L' ')) --end;
    message = Utf8(text, static_cast<int>(end));
  }
  LocalFree(text);
  return message;
}
}  // namespace

std::string FailureText(int32_t code) {
  const auto bits = static_cast<uint32_t>(code);
  char hex[48];
  switch (failure::CategoryOf(code)) {
    // The simulated touchpad and the C library speak errno: their words.
    case failure::Category::Errno:
      return std::strerror(static_cast<int>(failure::NumberOf(code)));
    case failure::Category::DriverStatus:
      std::snprintf(hex, sizeof hex, "driver status 0x%08X", failure::NumberOf(code));
      return hex;
    default:
      break;
  }
  // A Win32 error in HRESULT_FROM_WIN32's shape reads as that error; other
  // codes as the system's text of the HRESULT, where it has one.
  const DWORD lookup = failure::CategoryOf(code) == failure::Category::Windows ? failure::NumberOf(code) : bits;
  std::string message = SystemMessage(lookup);
  if (!message.empty()) return message;
  std::snprintf(hex, sizeof hex, "0x%08X", bits);
  return hex;
}

}  // namespace platform
