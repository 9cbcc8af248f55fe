/*
 * Reads an interface class GUID out of a selector or a symbolic link, and splits NUL-separated
 * lists. Both readers cut out the braced part and give it to GuidOfText, which checks the whole
 * shape before scanning, so malformed text gives nothing instead of a half-filled GUID. No state
 * is kept between calls.
 */
#include "backends/win32/interface_list.h"

#include <cctype>
#include <cstdio>

namespace platform::win32 {
namespace {
constexpr std::string_view kPrefix = "System.Devices.InterfaceClassGuid:=\"";

bool HexAt(std::string_view text, size_t from, size_t count) {
  for (size_t i = from; i < from + count; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", nothing else.
bool IsGuidText(std::string_view text) {
  // 32 digits, 4 dashes and 2 braces make 38; HexAt checks no bounds and relies on this test.
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  for (size_t dash : {9u, 14u, 19u, 24u})
    if (text[dash] != '-') return false;
  return HexAt(text, 1, 8) && HexAt(text, 10, 4) && HexAt(text, 15, 4) && HexAt(text, 20, 4) && HexAt(text, 25, 12);
}

std::optional<GUID> GuidOfText(const std::string& guidText) {
  if (!IsGuidText(guidText)) return std::nullopt;
  GUID guid{};
  unsigned long data1 = 0;
  unsigned int data2 = 0, data3 = 0, bytes[8] = {};
  std::sscanf(guidText.c_str(), "{%8lx-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &data1, &data2, &data3, &bytes[0],
              &bytes[1], &bytes[2], &bytes[3], &bytes[4], &bytes[5], &bytes[6], &bytes[7]);
  guid.Data1 = data1;
  guid.Data2 = static_cast<unsigned short>(data2);
  guid.Data3 = static_cast<unsigned short>(data3);
  for (int i = 0; i < 8; ++i) guid.Data4[i] = static_cast<unsigned char>(bytes[i]);
  return guid;
}
}  // namespace

std::optional<GUID> InterfaceClassOfSelector(std::string_view aqsFilter) {
  // The bare prefix passes too, as it ends in a quote itself: the length below wraps to npos,
  // substr gives an empty text and GuidOfText refuses it.
  if (!aqsFilter.starts_with(kPrefix) || !aqsFilter.ends_with('"')) return std::nullopt;
  return GuidOfText(std::string(aqsFilter.substr(kPrefix.size(), aqsFilter.size() - kPrefix.size() - 1)));
}

std::optional<GUID> InterfaceClassOfLink(std::wstring_view link) {
  // ...#{class}, or ...#{class}\reference
  const size_t hash = link.rfind(L'#');
  if (hash == std::wstring_view::npos) return std::nullopt;
  std::wstring_view last = link.substr(hash + 1);
  last = last.substr(0, last.find(L'\\'));
  std::string text;
  for (wchar_t c : last) {
    // The cast below would turn U+0130 into 0x30, the digit 0, and so accept a wrong link.
    if (c > 0x7F) return std::nullopt;
    text += static_cast<char>(c);
  }
  return GuidOfText(text);
}

std::vector<std::wstring> SplitMultiString(const std::vector<wchar_t>& list) {
  std::vector<std::wstring> entries;
  size_t start = 0;
  while (start < list.size()) {
    // For "ab\0c\0\0" the entries are [0, 2) and [3, 4), and the scan stops at 5. A last entry
    // without a NUL runs to the buffer's end.
    size_t end = start;
    while (end < list.size() && list[end] != L'\0') ++end;
    if (end == start) break;  // the empty string ends the list
    entries.emplace_back(list.data() + start, end - start);
    start = end + 1;
  }
  return entries;
}

}  // namespace platform::win32
