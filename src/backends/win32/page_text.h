#pragma once

#include <windows.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform::win32 {

// The page's texts come from one string table of the executable: the first
// of the user's UI languages that has one, else English. The table, not the
// user's locale, decides the reading direction, so a language without a
// table reads left to right in English.
inline constexpr LANGID kFallbackTable = MAKELANGID(LANG_ENGLISH, SUBLANG_NEUTRAL);

// The table for `preferred` languages (most wanted first); `hasTable` says
// whether a language-neutral table of one primary language exists.
LANGID ChoosePageTable(std::span<const LANGID> preferred, const std::function<bool(LANGID)>& hasTable);
// Whether the executable holds a table for `table`'s primary language.
bool HasPageTable(LANGID table);
// The user's UI languages, most wanted first.
std::vector<LANGID> UserUILanguages();
// The table the page uses, chosen once.
LANGID PageTable();
// Whether a table's language reads right to left.
bool ReadsRightToLeft(LANGID table);

// A text of `table`, or of the English one where `table` lacks it; empty
// when neither has it.
std::wstring PageTextIn(LANGID table, unsigned id);
// A text of the page's table.
std::wstring PageText(unsigned id);
// The same without its mnemonic marks ("&Reset" is "Reset"), as assistive
// technology names a control.
std::wstring WithoutMnemonic(std::wstring_view text);

}  // namespace platform::win32
