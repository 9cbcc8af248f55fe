/*
 * Reads the page's texts from the executable's string resources. UserUILanguages feeds
 * ChoosePageTable, which takes the first language HasPageTable accepts, and PageTable keeps that
 * choice for the life of the process. PageText looks a string up in that table, and PageTextIn
 * falls back to English for each string that is absent.
 */
#include "backends/win32/page_text.h"

#include "backends/win32/page_resources.h"

namespace platform::win32 {
namespace {
// A string table holds 16 strings, each a count and that many UTF-16 units;
// string `id` is in the table numbered id / 16 + 1.
std::wstring TableText(LANGID table, unsigned id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC block = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), table);
  if (!block) return {};
  const auto* entry = static_cast<const wchar_t*>(LockResource(LoadResource(module, block)));
  if (!entry) return {};
  const wchar_t* end = entry + SizeofResource(module, block) / sizeof(wchar_t);
  // Entries have no index, so the ones before are stepped over by their counts: id 35 is in table
  // 3, after three entries.
  for (unsigned i = 0; i < id % 16 && entry < end; ++i) entry += 1 + *entry;
  // A count that runs beyond the resource yields an empty text instead of a read past its end.
  if (entry >= end || *entry > end - entry - 1) return {};
  return std::wstring(entry + 1, *entry);
}
}  // namespace

LANGID ChoosePageTable(std::span<const LANGID> preferred, const std::function<bool(LANGID)>& hasTable) {
  for (LANGID language : preferred) {
    // The region is dropped, so Austrian German finds the neutral German table.
    const LANGID table = MAKELANGID(PRIMARYLANGID(language), SUBLANG_NEUTRAL);
    if (hasTable(table)) return table;
  }
  return kFallbackTable;
}

bool HasPageTable(LANGID table) {
  // Only the block holding ORVANE_STRING_BASE is looked for; a string lacking elsewhere is left to
  // the fallback in PageTextIn.
  return FindResourceExW(GetModuleHandleW(nullptr), RT_STRING, MAKEINTRESOURCEW(ORVANE_STRING_BASE / 16 + 1), table) !=
         nullptr;
}

std::vector<LANGID> UserUILanguages() {
  ULONG count = 0, size = 0;
  std::vector<LANGID> languages;
  // The first call only asks for the buffer size, in characters with the closing nulls; the second
  // fills the buffer.
  if (GetUserPreferredUILanguages(MUI_LANGUAGE_ID, &count, nullptr, &size) && size > 0) {
    std::wstring ids(size, L'\0');
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_ID, &count, ids.data(), &size)) {
      // Hexadecimal language ids, each ended by a null.
      for (const wchar_t* id = ids.c_str(); *id; id += wcslen(id) + 1)
        languages.push_back(static_cast<LANGID>(wcstoul(id, nullptr, 16)));
    }
  }
  if (languages.empty()) languages.push_back(GetUserDefaultUILanguage());
  return languages;
}

LANGID PageTable() {
  static const LANGID table = ChoosePageTable(UserUILanguages(), HasPageTable);
  return table;
}

bool ReadsRightToLeft(LANGID table) {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (LCIDToLocaleName(MAKELCID(table, SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) == 0) return false;
  wchar_t layout[4] = {};
  return GetLocaleInfoEx(name, LOCALE_IREADINGLAYOUT, layout, 4) != 0 && layout[0] == L'1';
}

std::wstring PageTextIn(LANGID table, unsigned id) {
  std::wstring text = TableText(table, id);
  // An empty slot and a missing table both come back as empty text, so either leads to the English
  // string.
  return text.empty() && table != kFallbackTable ? TableText(kFallbackTable, id) : text;
}

std::wstring PageText(unsigned id) { return PageTextIn(PageTable(), id); }

std::wstring WithoutMnemonic(std::wstring_view text) {
  std::wstring plain;
  for (size_t i = 0; i < text.size(); ++i) {
    // "&&" is a literal ampersand.
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

}  // namespace platform::win32
